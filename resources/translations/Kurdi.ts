<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ckb" sourcelanguage="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
</context>
<context>
    <name>Start</name>
    <message>
        <source>Close APP</source>
        <translation>داخستنی بەرنامەکە</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>بنکەدراوەی بەرنامەکە نەکرایەوە.</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Reset APP</source>
        <translation>ڕێکخستنەوەی بەرنامەکە</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>لە کاتی دەستگەیشتن بە بنکەدراوە هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>تێگەیشتم</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>زیادکردنی خێرایی لێدان بە هەمان ڕێژە باری پرۆسێسکردن زیاد دەکات و لە ئامێرە لاوازەکاندا لەوانەیە ببێتە هۆی پچڕانی لێدان.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>تاقیکردنەوەکە هێشتا تەواو نەبووە.</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>ئەم پەڕگانە نەسڕدرانەوە: %1</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>هەڵەی %1 لە کاتی داگرتن لە %2</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>پیشاندان/شاردنەوەی شریتی لاتەنیشت</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>هەمیشە لە سەرەوە</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>بچووککردنەوە</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>گەورەکردن</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>قەبارەی ئاسایی</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>پڕ بە شاشە</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>دەرچوون</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation>لێدان/وەستان</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>کردنەوەی شریتی لاتەنیشت</translation>
    </message>
    <message>
        <source>Add Note</source>
        <translation>زیادکردنی تێبینی</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بێدەنگ/بەدەنگ</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>یارمەتی تۆڕ</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App UpNew.</source>
        <translation>وەشانێکی نوێی بەرنامەکە بەردەستە.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>لە کاتی پەیوەندیکردن بە ڕاژەکار هەڵەی تۆڕی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>هەڵەی %1 لە لێدانی دەنگ.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>تاقیکردنەوەی پێشمەرجی ئەم بەشەت تێنەپەڕاندووە.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>لە کاتی کردنەوەی پەڕگەکە هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>لە کاتی خوێندنەوەی پەڕگەکە هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>لە کاتی نووسینی پەڕگەکە هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>لانیکەم %2 مێگابایت لە شوێنی وەگەڕخەری %1 بەتاڵ بکەرەوە.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>ئەم وەشانەی بەرنامەکە چیتر پشتگیری ناکرێت، تکایە وەشانی نوێ دابگرە و دایبمەزرێنە.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>ئەم پەڕگەیە بارنەکراوە یان بڵاوکەرەوە لە ڕاژەکار سڕیویەتییەوە.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>ئەم پەڕگەیە بۆ لێدان پێویستی بە وەشانێکی نوێتری بەرنامەکە هەیە.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>بارکردنی ئەم پەڕگەیە هێشتا تەواو نەبووە.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>لە کاتی لێدانی پەڕگەکە هەڵەی %1 ڕوویدا.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>هەڵەیەکی نەناسراوی %1-%2 ڕوویدا.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>یارمەتی هەڵە</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>یارمەتی هەڵەی تۆڕ</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>داگرتنی وەشانی نوێ</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دووبارە داگرتنەوە</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>هەوڵدانەوە</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>چوون بۆ تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>پشتگیری پاکێج</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>گەڕانەوە بۆ خولەکان</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>گەڕان</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>داخستنی گەڕان</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>زیادکردن بۆ لیستی داگرتن</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>سڕینەوەی پەڕگە</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>دڵنیایت لە سڕینەوەی پەڕگەکانی %1؟</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>لیستی خولەکان</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>داگرتنە خشتەکراوەکان</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>هێشتا هیچ خولێک نییە. بۆ زیادکردنی، بوخچەی پاکێجی خولێک لێرە دابنێ.</translation>
    </message>
    <message>
        <source>Import Failed %1.</source>
        <translation>پاکێجی خولەکە زیاد نەکرا: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>پەڕەی پشتگیری پاکێج</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>پەڕەی داگرتن</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>پیشاندانی شوێنی پاشەکەوت</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>گۆڕینی شوێنی پاشەکەوت</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>سڕینەوەی پەڕگەکان</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>سڕینەوەی خول</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>کۆپی</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>شوێنی نوێ هەڵبژێرە</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>دڵنیایت لە سڕینەوەی پەڕگەکانی %1؟</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>سڕینەوەی خولەکە پەڕگەکانی ناسڕێتەوە. دڵنیایت لە سڕینەوەی %1؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>ئەم پەڕگانە نەسڕدرانەوە: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>%1% Done</source>
        <translation>%1٪ تەواوبووە</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>بەردەوامبوون</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>%1 of %2 Done</source>
        <translation>%1 لە %2 تەواوبووە</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>یارمەتیی ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>ڕێکخستنە گشتییەکان</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زمان</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>درێژەدان بە لێدان لە شوێنی پێشوو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>ڕاگرتن و درێژەدان لەگەڵ فۆکەسی پەنجەرە</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>داگرتنی شەوانە</translation>
    </message>
    <message>
        <source>From</source>
        <translation>لە</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>پێویستە بەرنامەکە لەم ماوەیەدا کراوە بێت.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>ڕێکخستنەکانی تۆڕ</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافەر</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>داگرتنی فایلی کەم‌ئاڵۆز</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>ڕێکخستنەکانی ڤیدیۆ</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>پیشاندانی ڤیدیۆ بە کارتی گرافیک</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کوالیتی</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بەرز</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>مامناوەند</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>نزم</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>ڕێکخستنەکانی دەنگ</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>دەرچوون</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>جۆری نموونە</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>ڕێژەی نموونە</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>دەنگی تاک‌کەناڵ</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>بەهێزکردنی دەنگ</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>ڕێکخستنەوەی بنکەدراوەی بەرنامە</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>ڕێکخستنەوەی بەرنامە هەموو خولە تۆمارکراوەکان دەسڕێتەوە، بەڵام فایلەکان ناسڕێتەوە. دڵنیایت لە ڕێکخستنەوەی بەرنامە؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>دواتر</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>دەستپێکردنەوە</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>گۆڕینی زمان دوای دەستپێکردنەوەی بەرنامە جێبەجێ دەبێت.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>دەستپێکردنی تاقیکردنەوە</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>کۆتاییهێنان بە تاقیکردنەوە</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>لیستی داگرتن</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>سڕینەوەی هەڵەکان</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>وەستاندن/داگرتن</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>یارمەتیی داگرتن</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;داگرتنی خشتەکراو ناچالاکە.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;بۆ چالاککردنی داگرتنی خشتەکراو، کاتی دەستپێک و کۆتایی داگرتن لە ڕێکخستنەکانی بەرنامەکەدا دیاری بکە.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;هیچ فایلێک نەخراوەتە لیستی داگرتنەوە.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;بۆ زیادکردنی فایلێک بۆ لیستی داگرتن، کرتەی ڕاستی لەسەر بکە و «زیادکردن بۆ لیستی داگرتن» هەڵبژێرە.&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>سڕینەوەی داگرتن</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>شوێنی پێویست لەسەر دیسک نەبوو بۆ پاشەکەوتکردنی فایلەکە.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>هەڵەی %1 ڕوویدا لە کاتی کردنەوەی فایلەکە.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هەڵەی %1 ڕوویدا لە کاتی نووسینی فایلەکە.</translation>
    </message>
    <message>
        <source>Course Gone.</source>
        <translation>خولی ئەم فایلە چیتر لە کتێبخانەکەدا نییە.</translation>
    </message>
    <message>
        <source>File Variant.</source>
        <translation>داگرتنی ئەم فایلە پێویستی بە وەشانێکی نوێتری بەرنامەکەیە.</translation>
    </message>
</context>
<context>
    <name>WSlider</name>
    <message>
        <source>Bookmark</source>
        <translation>نیشانە</translation>
    </message>
</context>
<context>
    <name>WNote</name>
    <message>
        <source>Bookmark</source>
        <translation>نیشانە</translation>
    </message>
    <message>
        <source>Edit Note</source>
        <translation>دەستکاریکردنی تێبینی</translation>
    </message>
    <message>
        <source>Delete Note</source>
        <translation>سڕینەوەی تێبینی</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>Notes</source>
        <translation>تێبینییەکان</translation>
    </message>
    <message>
        <source>Back to Outline</source>
        <translation>گەڕانەوە بۆ ناوەڕۆکی خول</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>هەناردەکردنی تێبینییەکان</translation>
    </message>
    <message>
        <source>No Notes.</source>
        <translation>هێشتا هیچ تێبینییەک نییە. لە کاتی لێدان کلیلی N یان دوگمەی تێبینی لە شریتی خوارەوەی ڤیدیۆکە دابگرە بۆ نووسینی تێبینی لەو ساتەدا.</translation>
    </message>
</context>
<context>
    <name>NotesView</name>
    <message>
        <source>Note at %1</source>
        <translation>تێبینی لە %1</translation>
    </message>
    <message>
        <source>Empty Note.</source>
        <translation>تێبینییەکەت (بەتاڵ بۆ نیشانە)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>پاشەکەوتکردن</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>سڕینەوە</translation>
    </message>
    <message>
        <source>Delete Note %1?</source>
        <translation>تێبینییەکەی %1 بسڕدرێتەوە؟</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>تێبینییەکان</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>هەناردەکردنی تێبینییەکان</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>مارکداون (*.md)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>Not Saved %1.</source>
        <translation>تێبینییەکان لە %1 پاشەکەوت نەکران.</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Keys and Mouse</source>
        <translation>کلیلەکان و ماوس</translation>
    </message>
    <message>
        <source>Any key or click closes this help.</source>
        <translation>هەر کلیلێک یان کرتەیەک ئەم یارمەتییە دادەخات.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>بۆشایی</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>لێدان یان ڕاگرتن</translation>
    </message>
    <message>
        <source>Left / Right</source>
        <translation>چەپ / ڕاست</translation>
    </message>
    <message>
        <source>Back or forward 10 seconds</source>
        <translation>١٠ چرکە بۆ دواوە یان پێشەوە</translation>
    </message>
    <message>
        <source>Up / Down</source>
        <translation>سەرەوە / خوارەوە</translation>
    </message>
    <message>
        <source>Volume up or down</source>
        <translation>بەرزکردنەوە یان نزمکردنەوەی دەنگ</translation>
    </message>
    <message>
        <source>[ / ]</source>
        <translation>[ / ]</translation>
    </message>
    <message>
        <source>Slower or faster by 0.1x</source>
        <translation>0.1x خاوتر یان خێراتر</translation>
    </message>
    <message>
        <source>Page Up / Page Down</source>
        <translation>Page Up / Page Down</translation>
    </message>
    <message>
        <source>Previous or next chapter</source>
        <translation>بەشی پێشوو یان دواتر</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Back to the start</source>
        <translation>گەڕانەوە بۆ سەرەتا</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Note at this moment</source>
        <translation>تێبینی لەم ساتەدا</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Loop: start, end, clear</source>
        <translation>دووبارەکردنەوە: سەرەتا، کۆتایی، سڕینەوە</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>پڕشاشە یان دەرچوون لێی</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>دەرچوون لە پڕشاشە</translation>
    </message>
    <message>
        <source>? / F1</source>
        <translation>? / F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>ئەم یارمەتییە</translation>
    </message>
    <message>
        <source>Media key</source>
        <translation>کلیلی میدیا</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>دووجار کرتە</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>ڕاکێشان</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>جوڵاندنی پەنجەرە</translation>
    </message>
    <message>
        <source>Middle click</source>
        <translation>کرتەی ناوەڕاست</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>تەگەرەی ماوس</translation>
    </message>
    <message>
        <source>Mouse back / forward</source>
        <translation>دوگمەکانی دواوە / پێشەوەی ماوس</translation>
    </message>
    <message>
        <source>Seek bar click</source>
        <translation>کرتە لەسەر شریتی پێشکەوتن</translation>
    </message>
    <message>
        <source>Go to that moment</source>
        <translation>چوون بۆ ئەو ساتە</translation>
    </message>
    <message>
        <source>Close what is open, or leave full screen</source>
        <translation>داخستنی ئەوەی کراوەیە، یان دەرچوون لە پڕشاشە</translation>
    </message>
    <message>
        <source>Tab / Shift+Tab</source>
        <translation>Tab / Shift+Tab</translation>
    </message>
    <message>
        <source>Next or previous control</source>
        <translation>کۆنترۆڵی دواتر یان پێشوو</translation>
    </message>
    <message>
        <source>Up / Down in a list</source>
        <translation>سەرەوە / خوارەوە لە لیستدا</translation>
    </message>
    <message>
        <source>Row above or below</source>
        <translation>ڕیزی سەرەوە یان خوارەوە</translation>
    </message>
    <message>
        <source>Right / Left in a list</source>
        <translation>ڕاست / چەپ لە لیستدا</translation>
    </message>
    <message>
        <source>Open or close a segment</source>
        <translation>کردنەوە یان داخستنی بەش</translation>
    </message>
    <message>
        <source>Enter on a row or button</source>
        <translation>Enter لەسەر ڕیز یان دوگمە</translation>
    </message>
    <message>
        <source>Open the row, press the button</source>
        <translation>کردنەوەی ڕیز، لێدانی دوگمە</translation>
    </message>
    <message>
        <source>Menu key / Shift+F10</source>
        <translation>کلیلی مێنیو / Shift+F10</translation>
    </message>
    <message>
        <source>The row&apos;s menu</source>
        <translation>مێنیوی ڕیز</translation>
    </message>
</context>
<context>
    <name>WCaption</name>
    <message>
            <source>Captions</source>
            <translation>ژێرنووس</translation>
        </message>
    <message>
            <source>Show Captions</source>
            <translation>پیشاندانی ژێرنووس</translation>
        </message>
    <message>
            <source>Small</source>
            <translation>بچووک</translation>
        </message>
    <message>
            <source>Medium</source>
            <translation>مامناوەند</translation>
        </message>
    <message>
            <source>Large</source>
            <translation>گەورە</translation>
        </message>
    <message>
            <source>Transcript</source>
            <translation>دەقی گوتار</translation>
        </message>
</context>
<context>
    <name>STranscript</name>
    <message>
            <source>Transcript</source>
            <translation>دەقی گوتار</translation>
        </message>
    <message>
            <source>Back to Course</source>
            <translation>گەڕانەوە بۆ خول</translation>
        </message>
    <message>
            <source>Captions Unreadable.</source>
            <translation>ژێرنووسی ئەم وانەیە نەخوێنرایەوە. لێدان بەبێ ئەو بەردەوام دەبێت.</translation>
        </message>
    <message>
            <source>No Transcript.</source>
            <translation>ئەو وانەیەی لێدەدرێت ژێرنووسی نییە بۆ پیشاندان.</translation>
        </message>
</context>
<context>
    <name>WCueHits</name>
    <message>
            <source>%1 more found in what is said</source>
            <translation>%1 شوێنی تر لە قسەکانی ئەم وانەیەدا دۆزرایەوە</translation>
        </message>
</context>
<context>
    <name>Spoken</name>
    <message>
            <source>%1 h %2 min %3 s</source>
            <translation>%1 کاتژمێر %2 خولەک %3 چرکە</translation>
        </message>
    <message>
            <source>%1 min %2 s</source>
            <translation>%1 خولەک %2 چرکە</translation>
        </message>
    <message>
            <source>%1 s</source>
            <translation>%1 چرکە</translation>
        </message>
    <message>
            <source>Video</source>
            <translation>ڤیدیۆ</translation>
        </message>
    <message>
            <source>Audio</source>
            <translation>دەنگ</translation>
        </message>
    <message>
            <source>Text</source>
            <translation>دەق</translation>
        </message>
    <message>
            <source>Files</source>
            <translation>فایلەکان</translation>
        </message>
    <message>
            <source>Exam</source>
            <translation>تاقیکردنەوە</translation>
        </message>
    <message>
            <source>current</source>
            <translation>ئێستا</translation>
        </message>
    <message>
            <source>closed until its exam is passed</source>
            <translation>داخراوە تا تاقیکردنەوەکەی دەبڕێت</translation>
        </message>
    <message>
            <source>done</source>
            <translation>تەواو</translation>
        </message>
    <message>
            <source>downloaded</source>
            <translation>داگیراوە</translation>
        </message>
    <message>
            <source>, </source>
            <translation>، </translation>
        </message>
    <message>
            <source>%1 of %2</source>
            <translation>%1 لە %2</translation>
        </message>
    <message>
            <source>Volume %1 %</source>
            <translation>دەنگ %1 لەسەد</translation>
        </message>
    <message>
            <source>Playback rate %1</source>
            <translation>خێرایی لێدان %1</translation>
        </message>
    <message>
            <source>%1 of %2 done</source>
            <translation>%1 لە %2 تەواو بووە</translation>
        </message>
    <message>
            <source>Question %1: %2</source>
            <translation>پرسیاری %1: %2</translation>
        </message>
</context>
<context>
    <name>AButton</name>
    <message>
            <source>Play</source>
            <translation>لێدان</translation>
        </message>
    <message>
            <source>Pause</source>
            <translation>وەستان</translation>
        </message>
</context>
<context>
    <name>ASlider</name>
    <message>
            <source>Seek Bar</source>
            <translation>هێڵی پێشکەوتن</translation>
        </message>
    <message>
            <source>Volume</source>
            <translation>دەنگ</translation>
        </message>
    <message>
            <source>Playback Rate</source>
            <translation>خێرایی لێدان</translation>
        </message>
</context>
<context>
    <name>AOverlay</name>
    <message>
            <source>Loading %1 %</source>
            <translation>بارکردن %1 لەسەد</translation>
        </message>
</context>
</TS>
