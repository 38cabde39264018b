/*
 * Turns the signals of a course screen into lists a test can compare, and makes JSON entries for
 * course documents. The constructor puts the screen in a window of fixed size and connects its
 * signals; where a signal carries an index, the handler looks up the row there and appends that
 * widget to a public list. The entries take their identifiers from one shared counter, so they
 * differ within a run.
 */
#include "tst_course_screen_rig.h"

#include "course/SCourse.h"
#include "course/WMedia.h"

#include <QVBoxLayout>

HostWindow::HostWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    course = new SCourse(this);
    layout->addWidget(course);
    // What the rows ask, as the rows that asked it.
    auto row = [this](int index) { return course->Rows().value(index); };
    connect(course, &SCourse::Selected, this, [this, row](int index) { selected << row(index); });
    connect(course, &SCourse::DownloadAsked, this, [this, row](int index, int variant) {
        // The cast gives null for a row that is not a media row, so a request with a wrong index
        // shows up as a null entry in the list.
        downloads << qMakePair(qobject_cast<WMedia*>(row(index)), variant);
    });
    connect(course, &SCourse::DeleteAsked, this,
            [this, row](int index) { deleted << qobject_cast<WMedia*>(row(index)); });
    connect(course, &SCourse::BackAsked, this, [this] { left << 0; });
    // The sidebar's colour, as the main window's sidebar gives it.
    setObjectName(QStringLiteral("side"));
    // A plain QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#side {background: #110022}"));
    setFixedSize(350, 700);
}

namespace Doc {
QString NextId() {
    static int n = 0;
    // Hexadecimal, padded with zeros to 24 digits: the first call ends in 1, the tenth in a.
    return QStringLiteral("%1").arg(++n, 24, 16, QLatin1Char('0'));
}

namespace {
QJsonObject Entry(const QString& type, const QString& name, const QString& desc) {
    return QJsonObject{
        {"_id", NextId()}, {"type", type}, {"name", name}, {"desc", desc}, {"stat", 1}};
}
} // namespace

QJsonObject Seg(const QString& name, const QString& desc) {
    return Entry("seg", name, desc);
}

QJsonObject Media(const QString& name, int ms, const QString& desc, qint64 size, qint64 lowSize,
                  const QString& type) {
    QJsonObject e = Entry(type, name, desc);
    e["time"] = ms;
    e["size"] = QJsonArray{size, lowSize};
    e["cdn"] = QJsonArray{1, 1};
    return e;
}

QJsonObject Text(const QString& name, int minutes, const QString& desc) {
    QJsonObject e = Entry("txt", name, desc);
    e["time"] = minutes;
    e["text"] = "<p>Body <img src='/img/a.png'></p>";
    return e;
}

QJsonObject Exam(const QString& name, int minutes, bool preq) {
    QJsonObject e = Entry("exm", name, QString());
    e["exam"] = QJsonObject{{"mark", 60}, {"time", minutes}, {"wait", 5}, {"preq", preq ? 1 : 0}};
    e["items"] = QJsonArray{QJsonObject{{"desc", "Q"}, {"opts", QJsonArray{"a", "b"}}}};
    return e;
}
} // namespace Doc
