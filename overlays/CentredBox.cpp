#include "overlays/CentredBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

QVBoxLayout* CentredBox::Build(QFrame* overlay, QWidget** box) {
    // A grid spreads the room its cell cannot take evenly around it: the box is centred.
    auto* outer = new QGridLayout(overlay);
    outer->setContentsMargins(0, 0, 0, 0);
    *box = new QWidget(overlay);
    (*box)->setMaximumSize(350, 210);
    (*box)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(*box);

    auto* layout = new QVBoxLayout(*box);
    layout->setSpacing(15);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addStretch();
    return layout;
}
