<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR" sourcelanguage="en_US">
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
        <translation>بستن برنامه</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>پایگاه داده برنامه باز نشد.</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Reset APP</source>
        <translation>بازنشانی برنامه</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>هنگام دسترسی به پایگاه داده، خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>متوجه شدم</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>افزایش سرعت پخش، بار پردازش را به همان نسبت بالا می‌برد و در دستگاه‌هایی با پردازندهٔ ضعیف ممکن است باعث قطع شدن پخش شود.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>آزمون هنوز تمام نشده است.</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>این فایل‌ها حذف نشدند: %1</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>خطای %1 هنگام دریافت از %2</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>نمایش/پنهان کردن نوار کناری</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>همیشه در بالا</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>کوچک کردن</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>بزرگ کردن</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>اندازهٔ عادی</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>تمام‌صفحه</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Play/Pause</source>
        <translation>پخش/توقف</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>باز کردن نوار کناری</translation>
    </message>
    <message>
        <source>Add Note</source>
        <translation>افزودن یادداشت</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بی‌صدا/باصدا</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>راهنمای شبکه</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App UpNew.</source>
        <translation>نسخهٔ جدیدی از برنامه در دسترس است.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>هنگام اتصال به سرور، خطای شبکهٔ %1 رخ داد.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>خطای %1 در پخش صدا.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>شما آزمون پیش‌نیاز این بخش را نگذرانده‌اید.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>هنگام باز کردن فایل، خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>هنگام خواندن فایل، خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل، خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>دست‌کم %2 مگابایت از فضای درایو %1 را آزاد کنید.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>این نسخهٔ برنامه دیگر پشتیبانی نمی‌شود؛ لطفاً نسخهٔ جدید را دانلود و نصب کنید.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>این فایل بارگذاری نشده است یا ناشر آن را از سرور حذف کرده است.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>برای پخش این فایل به نسخهٔ جدیدتری از برنامه نیاز است.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>بارگذاری این فایل هنوز کامل نشده است.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>هنگام پخش فایل، خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>خطای ناشناختهٔ %1-%2 رخ داد.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>راهنمای خطا</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>راهنمای خطای شبکه</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>دانلود نسخهٔ جدید</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دانلود دوباره</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>رفتن به آزمون</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>پشتیبانی بسته</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>بازگشت به دوره‌ها</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>جستجو</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>بستن جستجو</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>افزودن به فهرست دانلود</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف فایل</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>آیا از حذف فایل‌های %1 مطمئن هستید؟</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>فهرست دوره‌ها</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>دانلودهای زمان‌بندی‌شده</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>هنوز دوره‌ای ندارید. برای افزودن دوره، پوشهٔ بستهٔ دوره را اینجا رها کنید.</translation>
    </message>
    <message>
        <source>Import Failed %1.</source>
        <translation>بستهٔ دوره افزوده نشد: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>صفحهٔ پشتیبانی بسته</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحهٔ دانلود</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>نمایش محل ذخیره</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغییر محل ذخیره</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف فایل‌ها</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف دوره</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>کپی</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>انتخاب محل جدید</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>آیا مطمئنید که می‌خواهید فایل‌های %1 را حذف کنید؟</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>حذف دوره فایل‌های آن را حذف نمی‌کند. آیا مطمئنید که می‌خواهید %1 را حذف کنید؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>این فایل‌ها حذف نشدند: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>%1% Done</source>
        <translation>%1٪ انجام شده</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>ادامه</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>%1 of %2 Done</source>
        <translation>%1 از %2 انجام شده</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>راهنمای تنظیمات</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>تنظیمات عمومی</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>ادامه‌ی پخش از جای قبلی هنگام شروع ویدیو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>توقف و ادامه‌ی پخش با تغییر فوکوس پنجره</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>دانلود شبانه</translation>
    </message>
    <message>
        <source>From</source>
        <translation>از</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>برنامه باید در این بازه باز باشد.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>تنظیمات شبکه</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافر</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>دانلود فایل کم‌حجم</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>تنظیمات ویدیو</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>نمایش ویدیو با پردازنده‌ی گرافیکی</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کیفیت</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بالا</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسط</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>پایین</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>تنظیمات صدا</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع نمونه</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>نرخ نمونه‌برداری</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صدای تک‌کاناله</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>تقویت صدا</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>بازنشانی پایگاه داده‌ی برنامه</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>با بازنشانی برنامه همه‌ی دوره‌های ثبت‌شده حذف می‌شوند، اما فایل‌ها پاک نمی‌شوند. آیا از بازنشانی برنامه مطمئن هستید؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>بعداً</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>اجرای دوباره</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>تغییر زبان پس از اجرای دوباره‌ی برنامه اعمال می‌شود.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>شروع آزمون</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>پایان آزمون</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>فهرست دانلود</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>بازنشانی خطاها</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>توقف/دانلود</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>راهنمای دانلود</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;دانلود زمان‌بندی‌شده غیرفعال است.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;برای فعال کردن دانلود زمان‌بندی‌شده، ساعت شروع و پایان دانلود را در تنظیمات برنامه تعیین کنید.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;هیچ فایلی به فهرست دانلود اضافه نشده است.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;برای افزودن فایل به فهرست دانلود، روی آن راست‌کلیک کنید و «افزودن به فهرست دانلود» را انتخاب کنید.&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>حذف دانلود</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>فضای کافی برای ذخیره فایل روی دیسک وجود نداشت.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>هنگام باز کردن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>Course Gone.</source>
        <translation>دوره این فایل دیگر در کتابخانه نیست.</translation>
    </message>
    <message>
        <source>File Variant.</source>
        <translation>دانلود این فایل به نسخه جدیدتری از برنامه نیاز دارد.</translation>
    </message>
</context>
<context>
    <name>WSlider</name>
    <message>
        <source>Bookmark</source>
        <translation>نشانه</translation>
    </message>
</context>
<context>
    <name>WNote</name>
    <message>
        <source>Bookmark</source>
        <translation>نشانه</translation>
    </message>
    <message>
        <source>Edit Note</source>
        <translation>ویرایش یادداشت</translation>
    </message>
    <message>
        <source>Delete Note</source>
        <translation>حذف یادداشت</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>Notes</source>
        <translation>یادداشت‌ها</translation>
    </message>
    <message>
        <source>Back to Outline</source>
        <translation>بازگشت به فهرست دوره</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>خروجی گرفتن از یادداشت‌ها</translation>
    </message>
    <message>
        <source>No Notes.</source>
        <translation>هنوز یادداشتی ندارید. هنگام پخش، کلید N یا دکمه یادداشت در نوار پایین ویدیو را بزنید تا در همان لحظه یادداشت بگذارید.</translation>
    </message>
</context>
<context>
    <name>NotesView</name>
    <message>
        <source>Note at %1</source>
        <translation>یادداشت در %1</translation>
    </message>
    <message>
        <source>Empty Note.</source>
        <translation>یادداشت شما (خالی برای نشانه‌گذاری)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Delete Note %1?</source>
        <translation>یادداشت %1 حذف شود؟</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>یادداشت‌ها</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>خروجی گرفتن از یادداشت‌ها</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>مارک‌داون (*.md)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Not Saved %1.</source>
        <translation>یادداشت‌ها در %1 ذخیره نشدند.</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Keys and Mouse</source>
        <translation>کلیدها و ماوس</translation>
    </message>
    <message>
        <source>Any key or click closes this help.</source>
        <translation>با زدن هر کلید یا کلیک، این راهنما بسته می‌شود.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>فاصله</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>پخش یا توقف</translation>
    </message>
    <message>
        <source>Left / Right</source>
        <translation>چپ / راست</translation>
    </message>
    <message>
        <source>Back or forward 10 seconds</source>
        <translation>۱۰ ثانیه عقب یا جلو</translation>
    </message>
    <message>
        <source>Up / Down</source>
        <translation>بالا / پایین</translation>
    </message>
    <message>
        <source>Volume up or down</source>
        <translation>بلندتر یا آهسته‌تر کردن صدا</translation>
    </message>
    <message>
        <source>[ / ]</source>
        <translation>[ / ]</translation>
    </message>
    <message>
        <source>Slower or faster by 0.1x</source>
        <translation>۰٫۱ برابر کندتر یا تندتر</translation>
    </message>
    <message>
        <source>Page Up / Page Down</source>
        <translation>Page Up / Page Down</translation>
    </message>
    <message>
        <source>Previous or next chapter</source>
        <translation>فصل قبلی یا بعدی</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Back to the start</source>
        <translation>بازگشت به ابتدا</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Note at this moment</source>
        <translation>یادداشت در همین لحظه</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Loop: start, end, clear</source>
        <translation>تکرار: شروع، پایان، حذف</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>ورود به تمام‌صفحه یا خروج از آن</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>خروج از تمام‌صفحه</translation>
    </message>
    <message>
        <source>? / F1</source>
        <translation>? / F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>همین راهنما</translation>
    </message>
    <message>
        <source>Media key</source>
        <translation>کلید پخش رسانه</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>دوبار کلیک</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>کشیدن</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>جابه‌جایی پنجره</translation>
    </message>
    <message>
        <source>Middle click</source>
        <translation>کلیک وسط</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>چرخ ماوس</translation>
    </message>
    <message>
        <source>Mouse back / forward</source>
        <translation>دکمه‌های عقب / جلوی ماوس</translation>
    </message>
    <message>
        <source>Seek bar click</source>
        <translation>کلیک روی نوار پیشرفت</translation>
    </message>
    <message>
        <source>Go to that moment</source>
        <translation>رفتن به همان لحظه</translation>
    </message>
    <message>
        <source>Close what is open, or leave full screen</source>
        <translation>بستن آنچه باز است، یا خروج از تمام‌صفحه</translation>
    </message>
    <message>
        <source>Tab / Shift+Tab</source>
        <translation>Tab / Shift+Tab</translation>
    </message>
    <message>
        <source>Next or previous control</source>
        <translation>کنترل بعدی یا قبلی</translation>
    </message>
    <message>
        <source>Up / Down in a list</source>
        <translation>بالا / پایین در فهرست</translation>
    </message>
    <message>
        <source>Row above or below</source>
        <translation>ردیف بالاتر یا پایین‌تر</translation>
    </message>
    <message>
        <source>Right / Left in a list</source>
        <translation>راست / چپ در فهرست</translation>
    </message>
    <message>
        <source>Open or close a segment</source>
        <translation>باز یا بسته کردن بخش</translation>
    </message>
    <message>
        <source>Enter on a row or button</source>
        <translation>Enter روی ردیف یا دکمه</translation>
    </message>
    <message>
        <source>Open the row, press the button</source>
        <translation>باز کردن ردیف، زدن دکمه</translation>
    </message>
    <message>
        <source>Menu key / Shift+F10</source>
        <translation>کلید منو / Shift+F10</translation>
    </message>
    <message>
        <source>The row&apos;s menu</source>
        <translation>منوی ردیف</translation>
    </message>
</context>
<context>
    <name>WCaption</name>
    <message>
            <source>Captions</source>
            <translation>زیرنویس</translation>
        </message>
    <message>
            <source>Show Captions</source>
            <translation>نمایش زیرنویس</translation>
        </message>
    <message>
            <source>Small</source>
            <translation>کوچک</translation>
        </message>
    <message>
            <source>Medium</source>
            <translation>متوسط</translation>
        </message>
    <message>
            <source>Large</source>
            <translation>بزرگ</translation>
        </message>
    <message>
            <source>Transcript</source>
            <translation>متن گفتار</translation>
        </message>
</context>
<context>
    <name>STranscript</name>
    <message>
            <source>Transcript</source>
            <translation>متن گفتار</translation>
        </message>
    <message>
            <source>Back to Course</source>
            <translation>بازگشت به دوره</translation>
        </message>
    <message>
            <source>Captions Unreadable.</source>
            <translation>زیرنویس این درس خوانده نشد. پخش بدون زیرنویس ادامه می‌یابد.</translation>
        </message>
    <message>
            <source>No Transcript.</source>
            <translation>درسی که پخش می‌شود زیرنویسی برای نمایش ندارد.</translation>
        </message>
</context>
<context>
    <name>WCueHits</name>
    <message>
            <source>%1 more found in what is said</source>
            <translation>%1 مورد دیگر در گفتار این درس یافت شد</translation>
        </message>
</context>
<context>
    <name>Spoken</name>
    <message>
            <source>%1 h %2 min %3 s</source>
            <translation>%1 ساعت %2 دقیقه %3 ثانیه</translation>
        </message>
    <message>
            <source>%1 min %2 s</source>
            <translation>%1 دقیقه %2 ثانیه</translation>
        </message>
    <message>
            <source>%1 s</source>
            <translation>%1 ثانیه</translation>
        </message>
    <message>
            <source>Video</source>
            <translation>ویدیو</translation>
        </message>
    <message>
            <source>Audio</source>
            <translation>صوت</translation>
        </message>
    <message>
            <source>Text</source>
            <translation>متن</translation>
        </message>
    <message>
            <source>Files</source>
            <translation>فایل‌ها</translation>
        </message>
    <message>
            <source>Exam</source>
            <translation>آزمون</translation>
        </message>
    <message>
            <source>current</source>
            <translation>در حال نمایش</translation>
        </message>
    <message>
            <source>closed until its exam is passed</source>
            <translation>بسته تا قبولی در آزمون آن</translation>
        </message>
    <message>
            <source>done</source>
            <translation>انجام شده</translation>
        </message>
    <message>
            <source>downloaded</source>
            <translation>دانلود شده</translation>
        </message>
    <message>
            <source>, </source>
            <translation>، </translation>
        </message>
    <message>
            <source>%1 of %2</source>
            <translation>%1 از %2</translation>
        </message>
    <message>
            <source>Volume %1 %</source>
            <translation>صدا %1 درصد</translation>
        </message>
    <message>
            <source>Playback rate %1</source>
            <translation>سرعت پخش %1</translation>
        </message>
    <message>
            <source>%1 of %2 done</source>
            <translation>%1 از %2 انجام شده</translation>
        </message>
    <message>
            <source>Question %1: %2</source>
            <translation>سؤال %1: %2</translation>
        </message>
</context>
<context>
    <name>AButton</name>
    <message>
            <source>Play</source>
            <translation>پخش</translation>
        </message>
    <message>
            <source>Pause</source>
            <translation>توقف</translation>
        </message>
</context>
<context>
    <name>ASlider</name>
    <message>
            <source>Seek Bar</source>
            <translation>نوار پیشرفت</translation>
        </message>
    <message>
            <source>Volume</source>
            <translation>صدا</translation>
        </message>
    <message>
            <source>Playback Rate</source>
            <translation>سرعت پخش</translation>
        </message>
</context>
<context>
    <name>AOverlay</name>
    <message>
            <source>Loading %1 %</source>
            <translation>در حال بارگذاری %1 درصد</translation>
        </message>
</context>
</TS>
