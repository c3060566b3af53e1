/*
 * Switches the whole application between the desktop's look and Qt's Fusion style with a dark or a
 * standard palette. aplicar() reads the stored choice through elegida(), so a caller stores the
 * new value first and then calls it. The look to return to is recorded on the first call of
 * aplicar(), which therefore has to come before anything else changes the style or palette.
 */
#include "Apariencia.h"

#include <QApplication>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace Apariencia {

namespace {

constexpr char clave[] = "apariencia";

// What the desktop gave the application before any choice was applied.
struct Sistema
{
    QString estilo;
    QPalette paleta;
};

// The function static is filled once, on the first call, and never updated. It needs an existing
// QApplication, and that first call must happen while the desktop's style and palette are still in
// place.
const Sistema &sistema()
{
    static const Sistema guardado {QApplication::style()->name(), QApplication::palette()};
    return guardado;
}

QPalette paletaOscura()
{
    const QColor fondo(0x2b, 0x2b, 0x2d);
    const QColor base(0x1e, 0x1e, 0x20);
    const QColor texto(0xe8, 0xe8, 0xea);
    const QColor apagado(0x80, 0x80, 0x84);
    const QColor acento(0x3d, 0x8b, 0xfd);
    QPalette paleta;
    paleta.setColor(QPalette::Window, fondo);
    paleta.setColor(QPalette::WindowText, texto);
    paleta.setColor(QPalette::Base, base);
    paleta.setColor(QPalette::AlternateBase, fondo);
    paleta.setColor(QPalette::ToolTipBase, base);
    paleta.setColor(QPalette::ToolTipText, texto);
    paleta.setColor(QPalette::PlaceholderText, apagado);
    paleta.setColor(QPalette::Text, texto);
    paleta.setColor(QPalette::Button, fondo);
    paleta.setColor(QPalette::ButtonText, texto);
    paleta.setColor(QPalette::BrightText, Qt::white);
    paleta.setColor(QPalette::Link, acento);
    paleta.setColor(QPalette::Highlight, acento);
    paleta.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group sets the colour for every group, so the dimmed disabled colours
    // have to come after the general ones or they would be overwritten.
    for (const QPalette::ColorRole rol :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        paleta.setColor(QPalette::Disabled, rol, apagado);
    return paleta;
}

} // namespace

QList<Opcion> opciones()
{
    return {
        {QStringLiteral("sistema"), QApplication::translate("Apariencia", "Sistema")},
        {QStringLiteral("claro"), QApplication::translate("Apariencia", "Claro")},
        {QStringLiteral("oscuro"), QApplication::translate("Apariencia", "Oscuro")},
    };
}

QString elegida()
{
    const QString valor = QSettings().value(QLatin1String(clave)).toString();
    if (valor == u"claro" || valor == u"oscuro")
        return valor;
    return QStringLiteral("sistema");
}

void aplicar()
{
    // Taken before any setStyle or setPalette below; otherwise the first "claro" or "oscuro" would
    // be recorded as the desktop's own look.
    const Sistema &desktop = sistema();
    const QString eleccion = elegida();
    // Qt's own cross-platform style draws the chosen colours faithfully whatever the desktop's
    // style is; following the desktop gives its style and colours back.
    if (eleccion == u"sistema") {
        // The style is replaced only when its name differs, so applying the same choice again does
        // not install a new style.
        if (QApplication::style()->name() != desktop.estilo)
            QApplication::setStyle(desktop.estilo);
        QApplication::setPalette(desktop.paleta);
        return;
    }
    if (QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The palette is set after the style because the standard palette is asked from the style now
    // in use, which at this point is Fusion.
    QApplication::setPalette(eleccion == u"oscuro" ? paletaOscura()
                                                   : QApplication::style()->standardPalette());
}

} // namespace Apariencia
