#pragma once
#include <QString>

// A caption file a media entry names: its language code ("en", "fa") and its file name in
// the course's data folder, as the document has it (the name is checked where it is used,
// as the pictures' names are).
struct CaptionRef {
    QString lang;
    QString name;
};
