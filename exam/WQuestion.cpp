#include "exam/WQuestion.h"

#include "app/Spoken.h"
#include "course/CourseHtml.h"
#include "course/CourseJson.h"
#include "exam/LImage.h"
#include "session/CourseServer.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <utility>

WQuestion::WQuestion(int number, const QJsonObject& question, const QDir& images, QWidget* parent)
    : QFrame(parent), id_(CourseJson::Id(question.value(QLatin1String("_id")))),
      group_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("question"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(15);

    // The question and its options are the course's HTML: pictures only from the image folder.
    const QString folder = images.path();
    auto* text = new QLabel(
        CourseHtml::Label(QStringLiteral("<div>") +
                              CourseHtml::Directed(
                                  CourseJson::Text(question.value(QLatin1String("desc"))),
                                  QChar(0x200F) + QString::number(number) + QStringLiteral(". ")) +
                              QStringLiteral("</div>"),
                          folder),
        this);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    layout->addWidget(text);
    // A screen reader reads the question by its number and text, each option by its own.
    setAccessibleName(
        Spoken::Question(number, CourseJson::Text(question.value(QLatin1String("desc")))));

    if (question.contains(QLatin1String("img"))) {
        // A picture that cannot be read leaves the label empty. The name is held to the
        // picture fetcher's rule (a plain file name) and then to the folder, by its real path.
        const QString name = CourseJson::Text(question.value(QLatin1String("img")));
        QPixmap picture;
        if (CourseServer::SafeName(folder, name)) {
            const QString path = CourseHtml::Picture(folder, name);
            if (!path.isEmpty()) picture = QPixmap(path);
        }
        auto* image = new LImage(picture, this);
        image->setObjectName(QStringLiteral("image"));
        layout->addWidget(image, 0, Qt::AlignCenter);
    }

    auto* answers = new QGroupBox(this);
    answers->setObjectName(QStringLiteral("answers"));
    grid_ = new QGridLayout(answers);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(10);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    layout->addWidget(answers);

    int places[kPlaces] = {0, 1, 2, 3};
    for (int i = kPlaces - 1; i > 0; --i)
        std::swap(places[i], places[QRandomGenerator::global()->bounded(i + 1)]);

    // Past four options only the first four show; the first, the correct one, is among them.
    const QJsonArray options = CourseJson::Array(question.value(QLatin1String("opts")));
    for (int k = 0; k < options.size() && k < kPlaces; ++k) {
        auto* row = new QWidget(answers);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        auto* button = new QRadioButton(row);
        button->setFixedWidth(20);
        group_->addButton(button, k);
        auto* label =
            new QLabel(CourseHtml::Label(QStringLiteral("<div>") +
                                             CourseHtml::Directed(CourseJson::Text(options.at(k)),
                                                                  QString(QChar(0x200F))) +
                                             QStringLiteral("</div>"),
                                         folder),
                       row);
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        if (k == 0) label->setObjectName(QStringLiteral("answer"));
        button->setAccessibleName(Spoken::Plain(CourseJson::Text(options.at(k))));
        line->addWidget(button);
        line->addWidget(label);
        grid_->addWidget(row, places[k] / 2, places[k] % 2);
    }
}

int WQuestion::Chosen() const {
    return group_->checkedId();
}

void WQuestion::Clear() {
    // An exclusive group keeps one button checked; it lets go only while not exclusive.
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons())
        button->setChecked(false);
    group_->setExclusive(true);
}

int WQuestion::PlaceOf(int option) const {
    QAbstractButton* button = group_->button(option);
    if (!button) return -1;
    const int index = grid_->indexOf(button->parentWidget());
    if (index < 0) return -1;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid_->getItemPosition(index, &row, &column, &rows, &columns);
    return row * 2 + column;
}
