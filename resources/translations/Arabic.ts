<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en_US">
<context>
    <name>Start</name>
    <message>
        <source>Close APP</source>
        <translation>إغلاق البرنامج</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>تعذّر فتح قاعدة بيانات البرنامج.</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>Reset APP</source>
        <translation>إعادة ضبط البرنامج</translation>
    </message>
    <message>
        <source>DB %1 Error.</source>
        <translation>حدث الخطأ %1 أثناء الوصول إلى قاعدة البيانات.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>فهمت</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>تزيد زيادة سرعة التشغيل عبء المعالجة بالنسبة نفسها، وقد تتسبب في انقطاع التشغيل على الأجهزة ذات المعالج الضعيف.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>لم ينتهِ الاختبار بعد.</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>تعذّر حذف هذه الملفات: %1</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>Error %1 while downloading from %2</source>
        <translation>حدث الخطأ %1 أثناء التنزيل من %2</translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>إظهار/إخفاء الشريط الجانبي</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>دائمًا في المقدمة</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>تصغير</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>تكبير</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>الحجم العادي</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>ملء الشاشة</translation>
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
        <translation>تشغيل/إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Open Sidebar</source>
        <translation>فتح الشريط الجانبي</translation>
    </message>
    <message>
        <source>Add Note</source>
        <translation>إضافة ملاحظة</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>كتم/إلغاء الكتم</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>مساعدة الشبكة</translation>
    </message>
</context>
<context>
    <name>MError</name>
    <message>
        <source>App UpNew.</source>
        <translation>يتوفر إصدار جديد من البرنامج.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>حدث خطأ الشبكة %1 أثناء الاتصال بالخادم.</translation>
    </message>
    <message>
        <source>App Aduio %1.</source>
        <translation>الخطأ %1 في تشغيل الصوت.</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>لم تجتز الاختبار المطلوب مسبقًا لهذا الجزء.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>حدث الخطأ %1 أثناء قراءة الملف.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>حدث الخطأ %1 أثناء كتابة الملف.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>حرّر ما لا يقل عن %2 ميغابايت من المساحة على القرص %1.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>لم يعد هذا الإصدار من البرنامج مدعومًا، يرجى تنزيل الإصدار الجديد وتثبيته.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>لم يرفع الناشر هذا الملف أو حذفه من الخادم.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>يتطلب تشغيل هذا الملف إصدارًا أحدث من البرنامج.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>لم يكتمل رفع هذا الملف بعد.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>حدث الخطأ %1 أثناء تشغيل الملف.</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>حدث خطأ غير معروف %1-%2.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>مساعدة الخطأ</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>مساعدة خطأ الشبكة</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>تنزيل الإصدار الجديد</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>إعادة التنزيل</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>الذهاب إلى الاختبار</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>دعم الحزمة</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>العودة إلى الدورات</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Close Search</source>
        <translation>إغلاق البحث</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>إضافة إلى قائمة التنزيل</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف الملف</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>هل أنت متأكد من حذف ملفات %1؟</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>قائمة الدورات</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>التنزيلات المجدولة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>لا توجد دورات بعد. أفلت مجلد حزمة دورة هنا لإضافتها.</translation>
    </message>
    <message>
        <source>Import Failed %1.</source>
        <translation>تعذّرت إضافة حزمة الدورة: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Support Page</source>
        <translation>صفحة دعم الحزمة</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحة التنزيل</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>إظهار موقع التخزين</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغيير موقع التخزين</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف الملفات</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف الدورة</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>اختر موقعًا جديدًا</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>هل أنت متأكد من حذف ملفات %1؟</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>حذف الدورة لا يحذف ملفاتها. هل أنت متأكد من حذف %1؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Not Deleted %1.</source>
        <translation>تعذّر حذف هذه الملفات: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>%1% Done</source>
        <translation>%1٪ مكتمل</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>متابعة</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>%1 of %2 Done</source>
        <translation>%1 من %2 مكتمل</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>مساعدة الإعدادات</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>الإعدادات العامة</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>متابعة التشغيل من الموضع السابق عند بدء الفيديو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>الإيقاف المؤقت والاستئناف عند تغيّر تركيز النافذة</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>التنزيل الليلي</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>إلى</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>يجب أن يبقى التطبيق مفتوحًا خلال هذه الفترة.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>إعدادات الشبكة</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>المخزن</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>تنزيل الملف منخفض التعقيد</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>إعدادات الفيديو</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>عرض الفيديو باستخدام معالج الرسوميات</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>الجودة</translation>
    </message>
    <message>
        <source>High</source>
        <translation>عالية</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسطة</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>منخفضة</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>إعدادات الصوت</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>المخرج</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع العينة</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>معدل العينة</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صوت أحادي</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>تضخيم الصوت</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>إعادة تعيين قاعدة بيانات التطبيق</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>إعادة تعيين البرنامج تحذف جميع الدورات المسجلة، لكنها لا تحذف الملفات. هل أنت متأكد من إعادة تعيين البرنامج؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>لاحقًا</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>إعادة التشغيل</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>يُطبَّق تغيير اللغة بعد إعادة تشغيل البرنامج.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>بدء الاختبار</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>إنهاء الاختبار</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>قائمة التنزيل</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>إعادة تعيين الأخطاء</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>إيقاف مؤقت/تنزيل</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>مساعدة التنزيل</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;التنزيل المجدول معطل.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;لتفعيل التنزيل المجدول، حدد وقت بدء التنزيل وانتهائه في إعدادات البرنامج.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px;"&gt;&lt;b&gt;لم تتم إضافة أي ملف إلى قائمة التنزيل.&lt;/b&gt;&lt;/div&gt;&lt;div&gt;لإضافة ملف إلى قائمة التنزيل، انقر عليه بزر الفأرة الأيمن واختر «إضافة إلى قائمة التنزيل».&lt;/div&gt;</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Delete</source>
        <translation>حذف التنزيل</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>لم تكن هناك مساحة كافية على القرص لحفظ الملف.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>حدث الخطأ %1 أثناء فتح الملف.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>حدث الخطأ %1 أثناء كتابة الملف.</translation>
    </message>
    <message>
        <source>Course Gone.</source>
        <translation>لم تعد دورة هذا الملف موجودة في المكتبة.</translation>
    </message>
    <message>
        <source>File Variant.</source>
        <translation>يتطلب تنزيل هذا الملف إصدارًا أحدث من التطبيق.</translation>
    </message>
</context>
<context>
    <name>WSlider</name>
    <message>
        <source>Bookmark</source>
        <translation>علامة مرجعية</translation>
    </message>
</context>
<context>
    <name>WNote</name>
    <message>
        <source>Bookmark</source>
        <translation>علامة مرجعية</translation>
    </message>
    <message>
        <source>Edit Note</source>
        <translation>تعديل الملاحظة</translation>
    </message>
    <message>
        <source>Delete Note</source>
        <translation>حذف الملاحظة</translation>
    </message>
</context>
<context>
    <name>SNotes</name>
    <message>
        <source>Notes</source>
        <translation>الملاحظات</translation>
    </message>
    <message>
        <source>Back to Outline</source>
        <translation>العودة إلى محتوى الدورة</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>تصدير الملاحظات</translation>
    </message>
    <message>
        <source>No Notes.</source>
        <translation>لا توجد ملاحظات بعد. اضغط N أثناء التشغيل، أو زر الملاحظة في الشريط أسفل الفيديو، لتدوين ملاحظة في تلك اللحظة.</translation>
    </message>
</context>
<context>
    <name>NotesView</name>
    <message>
        <source>Note at %1</source>
        <translation>ملاحظة عند %1</translation>
    </message>
    <message>
        <source>Empty Note.</source>
        <translation>ملاحظتك (فارغة لعلامة مرجعية)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Delete Note %1?</source>
        <translation>هل تريد حذف الملاحظة عند %1؟</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>الملاحظات</translation>
    </message>
    <message>
        <source>Export notes</source>
        <translation>تصدير الملاحظات</translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation>ماركداون (*.md)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Not Saved %1.</source>
        <translation>تعذّر حفظ الملاحظات في %1.</translation>
    </message>
</context>
<context>
    <name>MKeys</name>
    <message>
        <source>Keys and Mouse</source>
        <translation>المفاتيح والفأرة</translation>
    </message>
    <message>
        <source>Any key or click closes this help.</source>
        <translation>اضغط أي مفتاح أو انقر لإغلاق هذه المساعدة.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>المسافة</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>تشغيل أو إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Left / Right</source>
        <translation>يسار / يمين</translation>
    </message>
    <message>
        <source>Back or forward 10 seconds</source>
        <translation>رجوع أو تقدّم 10 ثوانٍ</translation>
    </message>
    <message>
        <source>Up / Down</source>
        <translation>أعلى / أسفل</translation>
    </message>
    <message>
        <source>Volume up or down</source>
        <translation>رفع الصوت أو خفضه</translation>
    </message>
    <message>
        <source>[ / ]</source>
        <translation>[ / ]</translation>
    </message>
    <message>
        <source>Slower or faster by 0.1x</source>
        <translation>أبطأ أو أسرع بمقدار 0.1x</translation>
    </message>
    <message>
        <source>Page Up / Page Down</source>
        <translation>Page Up / Page Down</translation>
    </message>
    <message>
        <source>Previous or next chapter</source>
        <translation>الفصل السابق أو التالي</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Back to the start</source>
        <translation>العودة إلى البداية</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Note at this moment</source>
        <translation>ملاحظة في هذه اللحظة</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Loop: start, end, clear</source>
        <translation>تكرار: البداية، النهاية، الإلغاء</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>ملء الشاشة أو الخروج منه</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>الخروج من ملء الشاشة</translation>
    </message>
    <message>
        <source>? / F1</source>
        <translation>? / F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>هذه المساعدة</translation>
    </message>
    <message>
        <source>Media key</source>
        <translation>مفتاح الوسائط</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>نقر مزدوج</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>السحب</translation>
    </message>
    <message>
        <source>Move the window</source>
        <translation>تحريك النافذة</translation>
    </message>
    <message>
        <source>Middle click</source>
        <translation>النقر الأوسط</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>عجلة الفأرة</translation>
    </message>
    <message>
        <source>Mouse back / forward</source>
        <translation>زرّا الرجوع / التقدم في الفأرة</translation>
    </message>
    <message>
        <source>Seek bar click</source>
        <translation>النقر على شريط التقدم</translation>
    </message>
    <message>
        <source>Go to that moment</source>
        <translation>الانتقال إلى تلك اللحظة</translation>
    </message>
    <message>
        <source>Close what is open, or leave full screen</source>
        <translation>إغلاق ما هو مفتوح، أو الخروج من ملء الشاشة</translation>
    </message>
    <message>
        <source>Tab / Shift+Tab</source>
        <translation>Tab / Shift+Tab</translation>
    </message>
    <message>
        <source>Next or previous control</source>
        <translation>عنصر التحكم التالي أو السابق</translation>
    </message>
    <message>
        <source>Up / Down in a list</source>
        <translation>أعلى / أسفل في القائمة</translation>
    </message>
    <message>
        <source>Row above or below</source>
        <translation>الصف الأعلى أو الأسفل</translation>
    </message>
    <message>
        <source>Right / Left in a list</source>
        <translation>يمين / يسار في القائمة</translation>
    </message>
    <message>
        <source>Open or close a segment</source>
        <translation>فتح القسم أو إغلاقه</translation>
    </message>
    <message>
        <source>Enter on a row or button</source>
        <translation>Enter على صف أو زر</translation>
    </message>
    <message>
        <source>Open the row, press the button</source>
        <translation>فتح الصف، ضغط الزر</translation>
    </message>
    <message>
        <source>Menu key / Shift+F10</source>
        <translation>مفتاح القائمة / Shift+F10</translation>
    </message>
    <message>
        <source>The row&apos;s menu</source>
        <translation>قائمة الصف</translation>
    </message>
</context>
<context>
    <name>WCaption</name>
    <message>
            <source>Captions</source>
            <translation>الترجمة</translation>
        </message>
    <message>
            <source>Show Captions</source>
            <translation>إظهار الترجمة</translation>
        </message>
    <message>
            <source>Small</source>
            <translation>صغير</translation>
        </message>
    <message>
            <source>Medium</source>
            <translation>متوسط</translation>
        </message>
    <message>
            <source>Large</source>
            <translation>كبير</translation>
        </message>
    <message>
            <source>Transcript</source>
            <translation>النص المكتوب</translation>
        </message>
</context>
<context>
    <name>STranscript</name>
    <message>
            <source>Transcript</source>
            <translation>النص المكتوب</translation>
        </message>
    <message>
            <source>Back to Course</source>
            <translation>العودة إلى الدورة</translation>
        </message>
    <message>
            <source>Captions Unreadable.</source>
            <translation>تعذّرت قراءة ترجمة هذا الدرس. يستمر التشغيل بدونها.</translation>
        </message>
    <message>
            <source>No Transcript.</source>
            <translation>لا توجد ترجمة لعرضها للدرس الذي يُشغَّل.</translation>
        </message>
</context>
<context>
    <name>WCueHits</name>
    <message>
            <source>%1 more found in what is said</source>
            <translation>وُجد %1 موضعًا آخر في كلام هذا الدرس</translation>
        </message>
</context>
<context>
    <name>Spoken</name>
    <message>
            <source>%1 h %2 min %3 s</source>
            <translation>%1 ساعة %2 دقيقة %3 ثانية</translation>
        </message>
    <message>
            <source>%1 min %2 s</source>
            <translation>%1 دقيقة %2 ثانية</translation>
        </message>
    <message>
            <source>%1 s</source>
            <translation>%1 ثانية</translation>
        </message>
    <message>
            <source>Video</source>
            <translation>فيديو</translation>
        </message>
    <message>
            <source>Audio</source>
            <translation>صوت</translation>
        </message>
    <message>
            <source>Text</source>
            <translation>نص</translation>
        </message>
    <message>
            <source>Files</source>
            <translation>ملفات</translation>
        </message>
    <message>
            <source>Exam</source>
            <translation>اختبار</translation>
        </message>
    <message>
            <source>current</source>
            <translation>الحالي</translation>
        </message>
    <message>
            <source>closed until its exam is passed</source>
            <translation>مغلق حتى اجتياز اختباره</translation>
        </message>
    <message>
            <source>done</source>
            <translation>مكتمل</translation>
        </message>
    <message>
            <source>downloaded</source>
            <translation>تم تنزيله</translation>
        </message>
    <message>
            <source>, </source>
            <translation>، </translation>
        </message>
    <message>
            <source>%1 of %2</source>
            <translation>%1 من %2</translation>
        </message>
    <message>
            <source>Volume %1 %</source>
            <translation>مستوى الصوت %1 بالمئة</translation>
        </message>
    <message>
            <source>Playback rate %1</source>
            <translation>سرعة التشغيل %1</translation>
        </message>
    <message>
            <source>%1 of %2 done</source>
            <translation>%1 من %2 مكتمل</translation>
        </message>
    <message>
            <source>Question %1: %2</source>
            <translation>السؤال %1: %2</translation>
        </message>
</context>
<context>
    <name>AButton</name>
    <message>
            <source>Play</source>
            <translation>تشغيل</translation>
        </message>
    <message>
            <source>Pause</source>
            <translation>إيقاف مؤقت</translation>
        </message>
</context>
<context>
    <name>ASlider</name>
    <message>
            <source>Seek Bar</source>
            <translation>شريط التقدم</translation>
        </message>
    <message>
            <source>Volume</source>
            <translation>مستوى الصوت</translation>
        </message>
    <message>
            <source>Playback Rate</source>
            <translation>سرعة التشغيل</translation>
        </message>
</context>
<context>
    <name>AOverlay</name>
    <message>
            <source>Loading %1 %</source>
            <translation>جارٍ التحميل %1 بالمئة</translation>
        </message>
</context>
</TS>
