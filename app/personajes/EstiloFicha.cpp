/*
 * Builds the small widgets of the character sheet as ordinary Qt widgets with a changed font,
 * palette or style sheet. encabezado and error start from texto, so the label sizes are all worked
 * out in one place. The widgets belong to the parent passed in, while placing them in a layout and
 * connecting their buttons is left to the caller.
 */
#include "EstiloFicha.h"

#include "plataforma/Iconos.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace EstiloFicha {

QLabel *texto(const QString &contenido, double escala, QWidget *padre, bool secundario)
{
    auto *etiqueta = new QLabel(contenido, padre);
    QFont letra = etiqueta->font();
    // The scale applies to the label's own font: 13 points at 0.85 become 11.05. It needs a font
    // sized in points, since pointSizeF gives -1 for one sized in pixels.
    letra.setPointSizeF(letra.pointSizeF() * escala);
    etiqueta->setFont(letra);
    // A palette role instead of a fixed colour, so secondary text follows the active palette.
    if (secundario)
        etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

QLabel *encabezado(const QString &contenido, QWidget *padre)
{
    QLabel *etiqueta = texto(contenido, subtitulo, padre);
    QFont letra = etiqueta->font();
    letra.setBold(true);
    etiqueta->setFont(letra);
    return etiqueta;
}

QPushButton *enlace(const QString &titulo, const char *nombre, QWidget *padre)
{
    auto *boton = new QPushButton(titulo, padre);
    boton->setObjectName(QLatin1String(nombre));
    boton->setFlat(true);
    boton->setCursor(Qt::PointingHandCursor);
    // Inside a dialog an auto-default button can be triggered by Return, which would fire the link
    // while the user is typing elsewhere.
    boton->setAutoDefault(false);
    QFont letra = boton->font();
    letra.setPointSizeF(letra.pointSizeF() * pie);
    boton->setFont(letra);
    QPalette acento = boton->palette();
    acento.setColor(QPalette::ButtonText, boton->palette().color(QPalette::Highlight));
    boton->setPalette(acento);
    return boton;
}

QPushButton *quitar(const QString &ayuda, QWidget *padre)
{
    auto *boton = new QPushButton(Iconos::icono(QStringLiteral("xmark")), QString(), padre);
    boton->setObjectName(QStringLiteral("quitar"));
    boton->setFlat(true);
    boton->setAutoDefault(false);
    boton->setToolTip(ayuda);
    // The button has an icon and no text, so this name is what a screen reader can announce.
    boton->setAccessibleName(ayuda);
    return boton;
}

QFrame *caja(Caja tipo, QWidget *padre)
{
    auto *marco = new QFrame(padre);
    // The object name is also the selector of the style sheet below; a caller that renames the box
    // makes it lose its background and border.
    const char *nombre = tipo == Caja::editor ? "cajaEditor"
        : tipo == Caja::propuesta             ? "cajaPropuesta"
                                              : "cajaPropuestas";
    marco->setObjectName(QLatin1String(nombre));
    // The selector names the box alone, so the widgets inside keep their own look.
    QString estilo;
    switch (tipo) {
    case Caja::propuestas:
        estilo = QStringLiteral("background: rgba(255, 149, 0, 20); border-radius: 8px;");
        break;
    case Caja::propuesta:
        estilo = QStringLiteral("border: 1px dashed rgba(255, 149, 0, 102); border-radius: 8px;");
        break;
    case Caja::editor:
        estilo = QStringLiteral("background: rgb(245, 245, 245); border-radius: 8px;");
        break;
    }
    marco->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(QLatin1String(nombre), estilo));
    marco->setContentsMargins(10, 10, 10, 10);
    return marco;
}

QLabel *error(const QString &contenido, QWidget *padre)
{
    QLabel *etiqueta = texto(contenido, pie, padre);
    etiqueta->setObjectName(QStringLiteral("error"));
    QPalette rojo = etiqueta->palette();
    rojo.setColor(QPalette::WindowText, QColor(215, 0, 21));
    etiqueta->setPalette(rojo);
    // Decided only here: whoever sets another text later has to change the visibility as well. A
    // parent is needed, because showing a label without one opens it as a window.
    etiqueta->setVisible(!contenido.isEmpty());
    return etiqueta;
}

BotonesBorrador botonesBorrador(QWidget *padre)
{
    // The row is created without a parent, so the caller must add it to a layout, which then owns
    // it; the buttons already belong to padre.
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *cancelar
        = new QPushButton(QCoreApplication::translate("VistaPersonajes", "Cancelar"), padre);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    auto *anadir = new QPushButton(QCoreApplication::translate("VistaPersonajes", "Añadir"), padre);
    anadir->setObjectName(QStringLiteral("anadir"));
    for (QPushButton *boton : {cancelar, anadir}) {
        boton->setAutoDefault(false);
        fila->addWidget(boton);
    }
    return {fila, cancelar, anadir};
}

} // namespace EstiloFicha
