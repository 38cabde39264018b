# Builds the release program and fills the folder the installer takes everything from.
# Run in a shell where CMake, Ninja, the compiler of the Qt kit and Qt's bin folder are on
# PATH (a "Qt 5.15 for Desktop" prompt):
#   powershell -File packaging\windows\stage.ps1 -FFmpeg C:\ffmpeg-5.1-shared -OpenSsl C:\openssl-1.1
# then: iscc /DStage=<repository>\stage packaging\windows\orvantis.iss
param(
    [Parameter(Mandatory = $true)][string]$FFmpeg,   # holds bin\, include\, lib\ of FFmpeg 5.1
    [Parameter(Mandatory = $true)][string]$OpenSsl,  # holds libssl-1_1-x64.dll, libcrypto-1_1-x64.dll
    [string]$Fonts = "$PSScriptRoot\fonts",          # the five font files the resources need
    [string]$Build = "build-win",
    [string]$Stage = "stage"
)
$ErrorActionPreference = "Stop"
Set-Location "$PSScriptRoot\..\.."

# FFmpeg is found through pkg-config; its .pc files name the lib\ and include\ folders.
$env:PKG_CONFIG_PATH = "$FFmpeg\lib\pkgconfig"
$fontArgs = @(
    "-DORV_FONT_NOTO_R=$Fonts\NotoSans-Regular.ttf", "-DORV_FONT_NOTO_B=$Fonts\NotoSans-Bold.ttf",
    "-DORV_FONT_DEJAVU_L=$Fonts\DejaVuSans-ExtraLight.ttf",
    "-DORV_FONT_NOTO_AR_R=$Fonts\NotoSansArabic-Regular.ttf",
    "-DORV_FONT_NOTO_AR_B=$Fonts\NotoSansArabic-Bold.ttf")
cmake -S . -B $Build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF @fontArgs
if ($LASTEXITCODE) { exit 1 }
cmake --build $Build --target orvantis velq
if ($LASTEXITCODE) { exit 1 }

if (Test-Path $Stage) { Remove-Item -Recurse -Force $Stage }
cmake --install $Build --prefix $Stage
if ($LASTEXITCODE) { exit 1 }
# The programs sit beside their libraries: move them up out of bin\.
Move-Item "$Stage\bin\*.exe" $Stage
Remove-Item -Recurse "$Stage\bin"
# Qt's libraries and the plug-ins the player loads: platform, SQLite driver, sound output,
# SVG icons and pictures, the Windows style.
windeployqt --release --no-translations --no-system-d3d-compiler --no-opengl-sw `
    --no-quick-import --multimedia --sql --svg "$Stage\orvantis.exe"
if ($LASTEXITCODE) { exit 1 }
Copy-Item "$FFmpeg\bin\*.dll" $Stage
Copy-Item "$OpenSsl\libssl-1_1-x64.dll", "$OpenSsl\libcrypto-1_1-x64.dll" $Stage
