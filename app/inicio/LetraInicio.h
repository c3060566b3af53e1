#pragma once

#include <QFont>

// The home's texts are sized in device-independent pixels; the titles ask for a serif face.
inline QFont letraInicio(qreal pixeles, QFont::Weight peso = QFont::Normal, bool serif = false)
{
    QFont letra;
    letra.setPixelSize(qRound(pixeles));
    letra.setWeight(peso);
    if (serif) {
        letra.setStyleHint(QFont::Serif);
        letra.setFamilies({QStringLiteral("serif")});
    }
    return letra;
}
