#include "settings/SSettings.h"

#include "BuildProfile.h"
#include "app/Addresses.h"
#include "app/Config.h"
#include "app/Database.h"
#include "app/WDialog.h"
#include "player_ui/BButton.h"
#include "player_ui/WSlider.h"

#include <QAudioDeviceInfo>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace {
// Shown as they are in every language.
const QString kOff = QStringLiteral("Off");
const QString kAuto = QStringLiteral("Auto");

QString BufferText(int megabytes) {
    return SSettings::tr("Buffer") + QLatin1Char(' ') + QString::number(megabytes) +
           QStringLiteral("MB");
}
} // namespace

SSettings::SSettings(QWidget* parent) : WPane(parent) {
    Config& config = *Config::Get();
    Title()->setText(tr("Settings"));
    help_ = new BButton(QStringLiteral("help"), tr("Settings Help"), 18, 30, 0, 0, headRow_);
    headRowLayout_->addWidget(help_);
    connect(help_, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + Addresses::Site() +
                                       QStringLiteral("/player/help/setting")));
    });

    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    form->setContentsMargins(15, 15, 15, 15);
    form->setHorizontalSpacing(15);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignLeading);
    form->setFormAlignment(Qt::AlignLeading | Qt::AlignTop);

    // General.
    Section(form, tr("General Settings"));
    auto* language = Combo(QString::fromLatin1(Profile::Languages).split(QLatin1Char('&')));
    language->setCurrentText(config.plang);
    connect(language, &QComboBox::currentTextChanged, this, &SSettings::LanguageChanged);
    form->addRow(tr("Language"), language);
    controls_.insert(QStringLiteral("plang"), language);
    Check(form, QStringLiteral("pcont"), tr("Continue Playback"), config.pcont);
    Check(form, QStringLiteral("ppause"), tr("Pause on Focus Lost"), config.ppause);

    // Night download. Till is filled by From's handler; until then it only says "Off".
    Section(form, tr("Night Download"));
    QStringList hours{kOff};
    for (int h = 0; h < 24; ++h)
        hours << QString::number(h);
    fromBox_ = Combo(hours);
    tillBox_ = Combo({kOff});
    tillBox_->setEnabled(false);
    form->addRow(tr("From"), fromBox_);
    form->addRow(tr("Till"), tillBox_);
    controls_.insert(QStringLiteral("dlfrom"), fromBox_);
    controls_.insert(QStringLiteral("dltill"), tillBox_);
    connect(fromBox_, &QComboBox::currentTextChanged, this, &SSettings::FromChanged);
    connect(tillBox_, &QComboBox::currentTextChanged, this, &SSettings::TillChanged);
    if (config.dlfrom == -1) {
        Schedule(-1, 0);
    } else {
        // Runs the From handler, which announces the window; an hour From does not offer
        // leaves the night download unset until the learner picks one.
        fromBox_->setCurrentText(QString::number(config.dlfrom));
    }
    auto* warn = new QLabel(QStringLiteral("<div>") + tr("Dl Warn.") + QStringLiteral("</div>"));
    warn->setTextFormat(Qt::RichText);
    warn->setWordWrap(true);
    form->addRow(warn);

    // Network.
    Section(form, tr("Network Settings"));
    auto* buffer = new WSlider;
    buffer->setRange(1, 99);
    buffer->setValue(config.pcache);
    bufferLabel_ = new QLabel(BufferText(buffer->value()));
    // At least 70 pixels, so that the slider does not jump while the number grows; wider
    // when the language's word needs it, rather than cutting off the unit.
    bufferLabel_->setMinimumWidth(70);
    connect(buffer, &QSlider::valueChanged, this,
            [this](int value) { bufferLabel_->setText(BufferText(value)); });
    // Every step of a drag would otherwise be a write; the fetcher reads it only at the
    // next play anyway. The wheel has no release: each of its steps is stored.
    auto storeBuffer = [buffer] {
        Config& c = *Config::Get();
        c.pcache = buffer->value();
        c.Save(QStringLiteral("pcache"), c.pcache);
    };
    connect(buffer, &QSlider::sliderReleased, this, storeBuffer);
    connect(buffer, &WSlider::Wheeled, this, storeBuffer);
    form->addRow(bufferLabel_, buffer);
    controls_.insert(QStringLiteral("pcache"), buffer);
    Check(form, QStringLiteral("vlow"), tr("Download Low Complexity File"), config.vlow);

    // Video.
    Section(form, tr("Video Settings"));
    Check(form, QStringLiteral("vgpu"), tr("Render Video Using GPU"), config.vgpu);
    auto* qualityRow = new QWidget;
    auto* qualityLayout = new QHBoxLayout(qualityRow);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    qualityLayout->setSpacing(25);
    auto* group = new QButtonGroup(qualityRow);
    const QString names[3] = {tr("High"), tr("Medium"), tr("Low")};
    for (int i = 0; i < 3; ++i) {
        quality_[i] = new QRadioButton(names[i], qualityRow);
        quality_[i]->setChecked(config.vquality == i + 1);
        group->addButton(quality_[i], i + 1);
        qualityLayout->addWidget(quality_[i]);
    }
    qualityLayout->addStretch();
    // clicked, not toggled: a click on the checked button stores its value again.
    connect(group, &QButtonGroup::idClicked, this, [](int quality) {
        Config& c = *Config::Get();
        c.vquality = quality;
        c.Save(QStringLiteral("vquality"), quality);
    });
    form->addRow(tr("Quality"), qualityRow);

    // Audio.
    Section(form, tr("Audio Settings"));
    auto* device = Combo({});
    BuildDevices(device);
    // Device names can be long; the sidebar's width must not follow them.
    device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    device->setMinimumContentsLength(1);
    form->addRow(tr("Device"), device);
    controls_.insert(QStringLiteral("adevice"), device);
    connect(device, &QComboBox::currentTextChanged, this, [](const QString& text) {
        Config& c = *Config::Get();
        c.adevice = text;
        c.Save(QStringLiteral("adevice"), text);
    });

    auto* sample = Combo({kAuto, QStringLiteral("Float"), QStringLiteral("Int16"),
                          QStringLiteral("Int32"), QStringLiteral("UInt8")});
    sample->setCurrentText(config.asample);
    form->addRow(tr("Sample Type"), sample);
    controls_.insert(QStringLiteral("asample"), sample);
    connect(sample, &QComboBox::currentTextChanged, this, [](const QString& text) {
        Config& c = *Config::Get();
        c.asample = text;
        c.Save(QStringLiteral("asample"), text);
    });

    QStringList rates{kAuto};
    for (int r : {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000})
        rates << QString::number(r);
    auto* rate = Combo(rates);
    rate->setCurrentText(config.arate == 0 ? kAuto : QString::number(config.arate));
    form->addRow(tr("Sample Rate"), rate);
    controls_.insert(QStringLiteral("arate"), rate);
    connect(rate, &QComboBox::currentTextChanged, this, [](const QString& text) {
        Config& c = *Config::Get();
        c.arate = text == kAuto ? 0 : text.toInt();
        c.Save(QStringLiteral("arate"), c.arate);
    });
    Check(form, QStringLiteral("amono"), tr("Mono Audio"), config.amono != 0);
    Check(form, QStringLiteral("aamp"), tr("Amplify Audio"), config.aamp != 0);

    reset_ = new QPushButton(tr("Reset Database"));
    reset_->setObjectName(QStringLiteral("reset"));
    reset_->setFlat(true);
    connect(reset_, &QPushButton::clicked, this, &SSettings::AskReset);
    form->addRow(reset_);

    form->setItem(form->rowCount(), QFormLayout::SpanningRole,
                  new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    SetContent(content);

    // Nobody can have connected to a signal sent from inside the constructor: the hours
    // found in the store go out once control is back in the event loop.
    built_ = true;
    if (pending_)
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT ScheduleChanged(from_, till_); }, Qt::QueuedConnection);
}

QRadioButton* SSettings::QualityButton(int quality) const {
    return quality >= 1 && quality <= 3 ? quality_[quality - 1] : nullptr;
}

void SSettings::Section(QFormLayout* form, const QString& title) {
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("sect"));
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, sections_ ? 15 : 0, 0, 5);
    sections_ = true;
    form->addRow(label);
}

QComboBox* SSettings::Combo(const QStringList& items) {
    auto* box = new QComboBox;
    box->addItems(items);
    // Hours, rates and device names read the same way in every language.
    box->setLayoutDirection(Qt::LeftToRight);
    box->setSizePolicy(QSizePolicy::Expanding, box->sizePolicy().verticalPolicy());
    return box;
}

QCheckBox* SSettings::Check(QFormLayout* form, const QString& key, const QString& text, bool on) {
    auto* box = new QCheckBox(text);
    box->setChecked(on);
    connect(box, &QCheckBox::clicked, this, [key](bool checked) {
        Config& c = *Config::Get();
        const int value = checked ? 1 : 0;
        if (key == QLatin1String("pcont"))
            c.pcont = checked;
        else if (key == QLatin1String("ppause"))
            c.ppause = checked;
        else if (key == QLatin1String("vlow"))
            c.vlow = checked;
        else if (key == QLatin1String("vgpu"))
            c.vgpu = checked;
        else if (key == QLatin1String("amono"))
            c.amono = value;
        else if (key == QLatin1String("aamp"))
            c.aamp = value;
        c.Save(key, value);
    });
    form->addRow(box);
    controls_.insert(key, box);
    return box;
}

void SSettings::BuildDevices(QComboBox* box) {
    box->addItem(QString::fromLatin1(Config::kDefaultDevice));
    // Only the back-end the audio path opens devices from: a name listed by another one
    // would never be found when the play starts.
    for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
        if (d.realm() == QLatin1String("default")) box->addItem(d.deviceName());
    box->setCurrentText(Config::Get()->adevice);
}

void SSettings::FromChanged(const QString& text) {
    Config& c = *Config::Get();
    const int from = text == kOff ? -1 : text.toInt();
    c.dlfrom = from;
    c.Save(QStringLiteral("dlfrom"), from);
    tillBox_->setEnabled(from != -1);
    const QSignalBlocker quiet(tillBox_);
    tillBox_->clear();
    if (from == -1) {
        tillBox_->addItem(kOff);
        Schedule(-1, 0);
        return;
    }
    for (int h = from + 1; h <= 24; ++h)
        tillBox_->addItem(QString::number(h));
    // The window never crosses midnight: a stored end at or before the start moves to the
    // first hour after it.
    const int till = c.dltill >= from + 1 ? c.dltill : from + 1;
    c.dltill = till;
    c.Save(QStringLiteral("dltill"), till);
    tillBox_->setCurrentText(QString::number(till));
    Schedule(from, till);
}

void SSettings::TillChanged(const QString& text) {
    Config& c = *Config::Get();
    c.dltill = text.toInt();
    c.Save(QStringLiteral("dltill"), c.dltill);
    Schedule(from_, c.dltill);
}

void SSettings::Schedule(int from, int till) {
    from_ = from;
    till_ = till;
    if (built_)
        Q_EMIT ScheduleChanged(from, till);
    else
        pending_ = true;
}

void SSettings::LanguageChanged(const QString& name) {
    Config::Get()->SetLanguage(name);
    auto* dialog = new WDialog(this);
    dialog->AddButton(tr("Later"));
    dialog->AddButton(tr("Restart"), [this] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
        // Through the window's own close, which stores rate and volume and stops the
        // download worker before the program quits.
        window()->close();
    });
    dialog->SetMessage(tr("Language Change Restart."), true);
}

void SSettings::AskReset() {
    auto* dialog = new WDialog(this);
    dialog->AddButton(tr("Cancel"));
    dialog->AddButton(QStringLiteral("Reset DB"), [] { Database::ResetDatabase(); });
    dialog->SetMessage(tr("Reset Database?"), true);
}
