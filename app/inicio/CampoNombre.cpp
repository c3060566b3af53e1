/*
 * A line edit that renames a script and finishes once. Return and loss of focus lead to guardar,
 * Escape to cancelar, and m_listo lets the first of them act and turns the later ones away. Both
 * close the field through m_terminar; guardar then leaves the rename to the event loop.
 */
#include "CampoNombre.h"

#include "almacen/Biblioteca.h"
#include "inicio/TiposInicio.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

CampoNombre::CampoNombre(const GuionResumen &guion, std::function<void()> terminar, QWidget *parent)
    : QLineEdit(guion.titulo, parent)
    , m_guion(guion)
    , m_terminar(std::move(terminar))
{
    setPlaceholderText(QCoreApplication::translate("CampoNombre", "Nombre del guion"));
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { padding: 2px 5px; border-radius: 5px;"
                                 " border: 1.5px solid %1; background: palette(base); }")
                      .arg(Marca::ambar().name()));
    connect(this, &QLineEdit::returnPressed, this, &CampoNombre::guardar);
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void CampoNombre::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        cancelar();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

void CampoNombre::focusOutEvent(QFocusEvent *evento)
{
    // The base class goes first, because guardar may end with the field destroyed.
    QLineEdit::focusOutEvent(evento);
    guardar();
}

void CampoNombre::guardar()
{
    // Set before `terminar`: closing the field takes its focus away, which lands here again.
    if (m_listo)
        return;
    m_listo = true;
    // Everything needed later is copied to locals: `terminar` may destroy the field, so no member
    // may be touched after the call.
    const GuionResumen guion = m_guion;
    const QString nombre = text();
    const std::function<void()> terminar = m_terminar;
    if (terminar)
        terminar();
    // After the field has closed; the rename reports its own failures through the library.
    QTimer::singleShot(0, &Biblioteca::shared(),
                       [guion, nombre] { Biblioteca::shared().renombrar(guion, nombre); });
}

void CampoNombre::cancelar()
{
    if (m_listo)
        return;
    m_listo = true;
    // The copy keeps the function alive if the field is destroyed while it runs.
    const std::function<void()> terminar = m_terminar;
    if (terminar)
        terminar();
}
