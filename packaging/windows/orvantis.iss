; The Windows installer of Orvantis (Inno Setup 6), made on a Windows machine from the
; folder stage.ps1 fills:
;   iscc /DStage=C:\src\orvantis\stage /DVersion=5.3.3.33 packaging\windows\orvantis.iss
; It installs per machine or, when the learner is no administrator, per user; a folder's
; context menu gains "Open with Orvantis", which hands the folder (a course package) to the
; player as the desktop entry does on Linux. The learner's library in
; %LOCALAPPDATA%\Orvantis stays when the program is removed.
#ifndef Stage
  #define Stage "..\..\stage"
#endif
#ifndef Version
  #define Version "5.3.3.33"
#endif

[Setup]
AppId={{6C0F5D3E-2B8A-4F71-9C2E-0A7D41E8A6C0}
AppName=Orvantis
AppVersion={#Version}
AppPublisher=The Orvantis developers
DefaultDirName={autopf}\Orvantis
DefaultGroupName=Orvantis
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
PrivilegesRequiredOverridesAllowed=dialog
ArchitecturesAllowed=x64
ArchitecturesInstallIn64BitMode=x64
MinVersion=10.0
OutputDir=.
OutputBaseFilename=orvantis-{#Version}-setup
Compression=lzma2
SolidCompression=yes
WizardStyle=modern
UninstallDisplayIcon={app}\orvantis.exe
CloseApplications=yes

[Tasks]
Name: "desktopicon"; Description: "{cm:CreateDesktopIcon}"; GroupDescription: "{cm:AdditionalIcons}"; Flags: unchecked

[Files]
Source: "{#Stage}\*"; DestDir: "{app}"; Flags: ignoreversion recursesubdirs createallsubdirs

[Icons]
Name: "{autoprograms}\Orvantis"; Filename: "{app}\orvantis.exe"
Name: "{autodesktop}\Orvantis"; Filename: "{app}\orvantis.exe"; Tasks: desktopicon

[Registry]
Root: HKA; Subkey: "Software\Classes\Directory\shell\Orvantis"; ValueType: string; ValueName: ""; ValueData: "Open with Orvantis"; Flags: uninsdeletekey
Root: HKA; Subkey: "Software\Classes\Directory\shell\Orvantis"; ValueType: string; ValueName: "Icon"; ValueData: """{app}\orvantis.exe"",0"
Root: HKA; Subkey: "Software\Classes\Directory\shell\Orvantis\command"; ValueType: string; ValueName: ""; ValueData: """{app}\orvantis.exe"" ""%1"""
; Offered in "Open with" for a package's course.json.
Root: HKA; Subkey: "Software\Classes\Applications\orvantis.exe"; ValueType: string; ValueName: "FriendlyAppName"; ValueData: "Orvantis"; Flags: uninsdeletekey
Root: HKA; Subkey: "Software\Classes\Applications\orvantis.exe\SupportedTypes"; ValueType: string; ValueName: ".json"; ValueData: ""
Root: HKA; Subkey: "Software\Classes\Applications\orvantis.exe\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\orvantis.exe"" ""%1"""

[Run]
Filename: "{app}\orvantis.exe"; Description: "{cm:LaunchProgram,Orvantis}"; Flags: nowait postinstall skipifsilent
