<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>direction</source>
        <translation>ltr</translation>
    </message>
</context>
<context>
    <name>Start</name>
    <message>
        <source>Close APP</source>
        <translation>Close the Program</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>The program's database could not be opened.</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Reset APP</source>
        <translation>Reset the Program</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>An error %1 occurred while accessing the database.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>Understand</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>Increasing the playback speed proportionally increases the processing load and in devices with a weak processor, it can cause an interruption in the playback.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>The exam is not over.</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>These files could not be deleted: %1</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>Error %1 while downloading from %2</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>Toggle Slidebar</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>Normalize</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation>Play/Pause</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>Open Slidebar</translation>
    </message>
    <message>
        <source>Add Note</source>
        <translation>Add a Note</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>Mute/Unmute</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>Network Help</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App UpNew.</source>
        <translation>A new version of the app is available.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>Network error %1 occurred while connecting to the server.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>Error%1 in playing audio.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>You have not passed the prerequisite test for this part.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>Error %1 occured while openning the file.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>Error %1 occured while reading the file.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>Error %1 occured while writing the file.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>Free up at least %2 MB of space on drive %1.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>This version of the app is no longer supported, please download and instal the new version.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>This file is not uploaded or removed from the server by the publisher.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>This file requires a newer version of the app to be played.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>This file is not completely uploaded yet.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>Error %1 occured while playing the file.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>Unknown error %1-%2 occured.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>Error Help</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>Network Error Help</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>Download New Version</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>Redownload</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>Go to Exam</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Package Support</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>Back to Courses</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>Close Search</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>Add to Download List</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>Are you sure you want to delete %1 files?</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>Courses List</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>Scheduled Downloads</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>No courses yet. Drop a course package folder here to add it.</translation>
    </message>
    <message>
        <source>Import Failed %1.</source>
        <translation>The course package could not be added: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>Package Support Page</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>Download Page</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>Show Storage Location</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>Change Storage Location</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Delete Files</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Delete Course</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>Choose New Location</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>Are you sure you want to delete %1 files?</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>Deleting the course will not delete its files. Are you sure you want to delete %1?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>These files could not be deleted: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1% Done</source>
        <translation>%1% done</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>%1 of %2 Done</source>
        <translation>%1 of %2 done</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>Settings Help</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>General Settings</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>Continue Playback On Video Start</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>Pause and Resume on Window Focus</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>Night Download</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>Till</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>Application must be open during this period.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>Network Settings</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>Buffer</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>Download Low Complexity File</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>Video Settings</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>Render Video Using GPU</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>High</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>Audio Settings</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>Sample Type</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Sample Rate</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>Mono Audio</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>Amplify Audio</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>Reset Application Database</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>Resetting the program deletes all registered courses, but it wont delete the files. Are you sure to reset the program?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>Language Change Restart.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>Start exam</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>End exam</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>Download List</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>Reset Errors</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>Pause/Download</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>Download Help</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;Scheduled download is disabled.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;To activate the scheduled download, set the start and end time of the download in the program settings.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;No file has been added to the download list.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;To add a file to the download list, right-click on it and select Add to Download List.&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>Download Delete</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>There was not enough disk space to save the file.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>Error %1 occurred while opening the file.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>Error %1 occurred while writing the file.</translation>
    </message>
    <message>
        <source>Course Gone.</source>
        <translation>The course of this file is no longer in the library.</translation>
    </message>
    <message>
        <source>File Variant.</source>
        <translation>This file requires a newer version of the app to be downloaded.</translation>
    </message>
</context>
<context>
    <name>WSlider</name>
    <message>
        <source>Bookmark</source>
        <translation>Bookmark</translation>
    </message>
</context>
<context>
    <name>WNote</name>
    <message>
        <source>Bookmark</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>Edit Note</source>
        <translation>Edit Note</translation>
    </message>
    <message>
        <source>Delete Note</source>
        <translation>Delete Note</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Back to Outline</source>
        <translation>Back to the Outline</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>Export notes</translation>
    </message>
    <message>
        <source>No Notes.</source>
        <translation>No notes yet. Press N while an item plays, or the note button in the bar below the video, to keep a note at that moment.</translation>
    </message>
</context>
<context>
    <name>NotesView</name>
    <message>
        <source>Note at %1</source>
        <translation>Note at %1</translation>
    </message>
    <message>
        <source>Empty Note.</source>
        <translation>Your note (empty for a bookmark)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Delete Note %1?</source>
        <translation>Delete the note at %1?</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>Export notes</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>Markdown (*.md)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Not Saved %1.</source>
        <translation>The notes could not be written to %1.</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Keys and Mouse</source>
        <translation>Keys and Mouse</translation>
    </message>
    <message>
        <source>Any key or click closes this help.</source>
        <translation>Any key or click closes this help.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>Play or pause</translation>
    </message>
    <message>
        <source>Left / Right</source>
        <translation>Left / Right</translation>
    </message>
    <message>
        <source>Back or forward 10 seconds</source>
        <translation>Back or forward 10 seconds</translation>
    </message>
    <message>
        <source>Up / Down</source>
        <translation>Up / Down</translation>
    </message>
    <message>
        <source>Volume up or down</source>
        <translation>Volume up or down</translation>
    </message>
    <message>
        <source>[ / ]</source>
        <translation>[ / ]</translation>
    </message>
    <message>
        <source>Slower or faster by 0.1x</source>
        <translation>Slower or faster by 0.1x</translation>
    </message>
    <message>
        <source>Page Up / Page Down</source>
        <translation>Page Up / Page Down</translation>
    </message>
    <message>
        <source>Previous or next chapter</source>
        <translation>Previous or next chapter</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Back to the start</source>
        <translation>Back to the start</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Note at this moment</source>
        <translation>Note at this moment</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Loop: start, end, clear</source>
        <translation>Loop: start, end, clear</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>Full screen on or off</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>Leave full screen</translation>
    </message>
    <message>
        <source>? / F1</source>
        <translation>? / F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>This help</translation>
    </message>
    <message>
        <source>Media key</source>
        <translation>Media key</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>Double click</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>Move the window</translation>
    </message>
    <message>
        <source>Middle click</source>
        <translation>Middle click</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Wheel</translation>
    </message>
    <message>
        <source>Mouse back / forward</source>
        <translation>Mouse back / forward</translation>
    </message>
    <message>
        <source>Seek bar click</source>
        <translation>Seek bar click</translation>
    </message>
    <message>
        <source>Go to that moment</source>
        <translation>Go to that moment</translation>
    </message>
    <message>
        <source>Close what is open, or leave full screen</source>
        <translation>Close what is open, or leave full screen</translation>
    </message>
    <message>
        <source>Tab / Shift+Tab</source>
        <translation>Tab / Shift+Tab</translation>
    </message>
    <message>
        <source>Next or previous control</source>
        <translation>Next or previous control</translation>
    </message>
    <message>
        <source>Up / Down in a list</source>
        <translation>Up / Down in a list</translation>
    </message>
    <message>
        <source>Row above or below</source>
        <translation>Row above or below</translation>
    </message>
    <message>
        <source>Right / Left in a list</source>
        <translation>Right / Left in a list</translation>
    </message>
    <message>
        <source>Open or close a segment</source>
        <translation>Open or close a segment</translation>
    </message>
    <message>
        <source>Enter on a row or button</source>
        <translation>Enter on a row or button</translation>
    </message>
    <message>
        <source>Open the row, press the button</source>
        <translation>Open the row, press the button</translation>
    </message>
    <message>
        <source>Menu key / Shift+F10</source>
        <translation>Menu key / Shift+F10</translation>
    </message>
    <message>
        <source>The row&apos;s menu</source>
        <translation>The row&apos;s menu</translation>
    </message>
</context>
<context>
    <name>WCaption</name>
    <message>
            <source>Captions</source>
            <translation>Captions</translation>
        </message>
    <message>
            <source>Show Captions</source>
            <translation>Show Captions</translation>
        </message>
    <message>
            <source>Small</source>
            <translation>Small</translation>
        </message>
    <message>
            <source>Medium</source>
            <translation>Medium</translation>
        </message>
    <message>
            <source>Large</source>
            <translation>Large</translation>
        </message>
    <message>
            <source>Transcript</source>
            <translation>Transcript</translation>
        </message>
</context>
<context>
    <name>STranscript</name>
    <message>
            <source>Transcript</source>
            <translation>Transcript</translation>
        </message>
    <message>
            <source>Back to Course</source>
            <translation>Back to Course</translation>
        </message>
    <message>
            <source>Captions Unreadable.</source>
            <translation>The captions of this item could not be read. It plays on without them.</translation>
        </message>
    <message>
            <source>No Transcript.</source>
            <translation>The item that plays has no captions to list.</translation>
        </message>
</context>
<context>
    <name>WCueHits</name>
    <message>
            <source>%1 more found in what is said</source>
            <translation>%1 more found in what is said</translation>
        </message>
</context>
<context>
    <name>Spoken</name>
    <message>
            <source>%1 h %2 min %3 s</source>
            <translation>%1 h %2 min %3 s</translation>
        </message>
    <message>
            <source>%1 min %2 s</source>
            <translation>%1 min %2 s</translation>
        </message>
    <message>
            <source>%1 s</source>
            <translation>%1 s</translation>
        </message>
    <message>
            <source>Video</source>
            <translation>Video</translation>
        </message>
    <message>
            <source>Audio</source>
            <translation>Audio</translation>
        </message>
    <message>
            <source>Text</source>
            <translation>Text</translation>
        </message>
    <message>
            <source>Files</source>
            <translation>Files</translation>
        </message>
    <message>
            <source>Exam</source>
            <translation>Exam</translation>
        </message>
    <message>
            <source>current</source>
            <translation>current</translation>
        </message>
    <message>
            <source>closed until its exam is passed</source>
            <translation>closed until its exam is passed</translation>
        </message>
    <message>
            <source>done</source>
            <translation>done</translation>
        </message>
    <message>
            <source>downloaded</source>
            <translation>downloaded</translation>
        </message>
    <message>
            <source>, </source>
            <translation>, </translation>
        </message>
    <message>
            <source>%1 of %2</source>
            <translation>%1 of %2</translation>
        </message>
    <message>
            <source>Volume %1 %</source>
            <translation>Volume %1 %</translation>
        </message>
    <message>
            <source>Playback rate %1</source>
            <translation>Playback rate %1</translation>
        </message>
    <message>
            <source>%1 of %2 done</source>
            <translation>%1 of %2 done</translation>
        </message>
    <message>
            <source>Question %1: %2</source>
            <translation>Question %1: %2</translation>
        </message>
</context>
<context>
    <name>AButton</name>
    <message>
            <source>Play</source>
            <translation>Play</translation>
        </message>
    <message>
            <source>Pause</source>
            <translation>Pause</translation>
        </message>
</context>
<context>
    <name>ASlider</name>
    <message>
            <source>Seek Bar</source>
            <translation>Seek Bar</translation>
        </message>
    <message>
            <source>Volume</source>
            <translation>Volume</translation>
        </message>
    <message>
            <source>Playback Rate</source>
            <translation>Playback Rate</translation>
        </message>
</context>
<context>
    <name>AOverlay</name>
    <message>
            <source>Loading %1 %</source>
            <translation>Loading %1 %</translation>
        </message>
</context>
</TS>
