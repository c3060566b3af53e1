/*
 * Builds a modal dialog that takes one note about a quoted excerpt and passes its trimmed text to
 * a callback supplied by the caller. Edits to the field run `actualizar`, which decides whether
 * the save button is enabled; the button and Ctrl+Return both lead to `enviar`, which reads that
 * enabled state as its own permission to go on. The button is therefore the one place where the
 * rule "signed in and not blank" is held.
 */
#include "VistaAgregarNota.h"

#include "notas/EditorNota.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

VistaAgregarNota::VistaAgregarNota(const NotaPendiente &pendiente,
                                   std::function<void(const QString &)> guardar, bool conUsuario,
                                   QWidget *padre)
    : QDialog(padre)
    , m_guardar(std::move(guardar))
    , m_conUsuario(conUsuario)
    , m_contenido(new EditorNota(tr("Escribe tu nota…"), 90))
    , m_guardarBoton(new QPushButton(tr("Guardar")))
{
    setWindowTitle(tr("Añadir nota"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *titulo = new QLabel(tr("Añadir nota"));
    QFont grande = titulo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    grande.setBold(true);
    titulo->setFont(grande);
    columna->addWidget(titulo);

    auto *cita = new QLabel(u'“' + pendiente.texto + u'”');
    cita->setObjectName(QStringLiteral("cita"));
    QFont cursiva = cita->font();
    cursiva.setItalic(true);
    cita->setFont(cursiva);
    cita->setForegroundRole(QPalette::PlaceholderText);
    cita->setWordWrap(true);
    // Three lines of text at most: a longer excerpt wraps and is cut off at this height instead of
    // stretching the dialog.
    cita->setMaximumHeight(cita->fontMetrics().lineSpacing() * 3);
    columna->addWidget(cita);

    m_contenido->setObjectName(QStringLiteral("contenido"));
    columna->addWidget(m_contenido);

    if (!m_conUsuario) {
        auto *aviso = new QLabel(tr("Inicia sesión para añadir notas."));
        aviso->setObjectName(QStringLiteral("sinSesion"));
        aviso->setForegroundRole(QPalette::PlaceholderText);
        columna->addWidget(aviso);
    }

    auto *fila = new QHBoxLayout;
    fila->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // Inside a QDialog push buttons are auto-default unless told otherwise, and Return could then
    // press one of them.
    cancelar->setAutoDefault(false);
    m_guardarBoton->setObjectName(QStringLiteral("guardar"));
    m_guardarBoton->setAutoDefault(false);
    fila->addWidget(cancelar);
    fila->addWidget(m_guardarBoton);
    columna->addLayout(fila);

    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_guardarBoton, &QPushButton::clicked, this, &VistaAgregarNota::enviar);
    auto *atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(atajo, &QShortcut::activated, this, &VistaAgregarNota::enviar);
    connect(m_contenido, &QPlainTextEdit::textChanged, this, &VistaAgregarNota::actualizar);
    // Sets the button's first state, since `textChanged` has not fired for the empty field.
    actualizar();
    m_contenido->setFocus();
}

void VistaAgregarNota::actualizar()
{
    m_guardarBoton->setEnabled(m_conUsuario && !m_contenido->texto().trimmed().isEmpty());
}

void VistaAgregarNota::enviar()
{
    // The shortcut fires whether or not the button is enabled, so the check is repeated here;
    // without it Ctrl+Return could send a blank note or one without a user.
    if (!m_guardarBoton->isEnabled())
        return;
    m_guardar(m_contenido->texto().trimmed());
    accept();
}
