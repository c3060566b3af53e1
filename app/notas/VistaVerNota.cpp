/*
 * Shows one note with its replies and writes the user's changes back through the window's control.
 * Reading goes from nota(), which finds the note in its line, to refrescar(), which fills the
 * widgets; writing hands cambiarNotas() a function that edits the line's list of notes. The sheet
 * refreshes after its own writes and, when there is a session, whenever the lines change. Text
 * being typed lives only in the two editors, and a refresh leaves it alone.
 */
#include "VistaVerNota.h"

#include "desglose/Avatar.h"
#include "notas/EditorNota.h"
#include "desglose/Notas.h"
#include "sesion/SesionGuion.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The label has no parent until a layout adopts it. The scale multiplies the default size, so 10
// points at 0.85 give 8.5; this counts on a default font set in points, as pointSizeF() is -1 for
// one set in pixels.
QLabel *etiqueta(const QString &nombre, qreal escala = 1, bool negrita = false)
{
    auto *e = new QLabel;
    e->setObjectName(nombre);
    QFont letra = e->font();
    letra.setPointSizeF(letra.pointSizeF() * escala);
    letra.setBold(negrita);
    e->setFont(letra);
    return e;
}

// A note without an excerpt gives just the pair of quotes.
QString citado(const QJsonObject &nota)
{
    return u'“' + nota.value(u"texto").toString() + u'”';
}

} // namespace

// The widgets are created without a parent and pass to the dialog as they enter its layouts. The
// control is kept by reference, so it must outlive the sheet.
VistaVerNota::VistaVerNota(const NotaAbierta &abierta, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_abierta(abierta)
    , m_control(control)
    , m_vacia(etiqueta(QStringLiteral("vacia")))
    , m_cuerpo(new QWidget)
    , m_avatar(new Avatar({}, control))
    , m_nombre(etiqueta(QStringLiteral("autor"), 1, true))
    , m_edad(etiqueta(QStringLiteral("edad"), 0.85))
    , m_resuelta(etiqueta(QStringLiteral("resuelta"), 0.85, true))
    , m_cita(etiqueta(QStringLiteral("cita")))
    , m_contenido(new EditorNota(tr("Nota"), 90))
    , m_lectura(etiqueta(QStringLiteral("lectura")))
    , m_respuestas(new QWidget)
    , m_listaRespuestas(new QVBoxLayout)
    , m_filaRespuesta(new QWidget)
    , m_respuesta(new EditorNota(tr("Responder…"), 44))
    , m_responder(new QPushButton(tr("Responder")))
    , m_sinSesion(etiqueta(QStringLiteral("sinSesion")))
    , m_borrar(new QPushButton(tr("Borrar nota")))
    , m_resolver(new QPushButton)
    , m_guardar(new QPushButton(tr("Guardar cambios")))
    , m_cerrar(new QPushButton(tr("Cerrar")))
{
    setWindowTitle(tr("Nota"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);
    m_vacia->setText(tr("Nota"));
    columna->addWidget(m_vacia);

    // Whatever depends on the note, save for the bottom buttons, sits in this one widget, so it
    // can be swapped for the bare title in a single step.
    auto *cuerpo = new QVBoxLayout(m_cuerpo);
    cuerpo->setContentsMargins(0, 0, 0, 0);
    cuerpo->setSpacing(12);
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(8);
    cabecera->addWidget(m_avatar);
    cabecera->addWidget(m_nombre);
    m_edad->setForegroundRole(QPalette::PlaceholderText);
    cabecera->addWidget(m_edad);
    cabecera->addStretch();
    m_resuelta->setText(tr("Resuelta"));
    m_resuelta->setStyleSheet(QStringLiteral("color: rgb(52, 199, 89);"));
    cabecera->addWidget(m_resuelta);
    cuerpo->addLayout(cabecera);

    QFont cursiva = m_cita->font();
    cursiva.setItalic(true);
    m_cita->setFont(cursiva);
    m_cita->setForegroundRole(QPalette::PlaceholderText);
    m_cita->setWordWrap(true);
    // Caps the excerpt at three lines, measured after the italic font is set: a line spacing of 16
    // gives 48 pixels, and what exceeds that is cut off.
    m_cita->setMaximumHeight(m_cita->fontMetrics().lineSpacing() * 3);
    cuerpo->addWidget(m_cita);
    m_contenido->setObjectName(QStringLiteral("contenido"));
    cuerpo->addWidget(m_contenido);
    m_lectura->setWordWrap(true);
    m_lectura->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    cuerpo->addWidget(m_lectura);

    auto *respuestas = new QVBoxLayout(m_respuestas);
    respuestas->setContentsMargins(0, 0, 0, 0);
    auto *linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    respuestas->addWidget(linea);
    respuestas->addLayout(m_listaRespuestas);
    cuerpo->addWidget(m_respuestas);

    auto *filaRespuesta = new QHBoxLayout(m_filaRespuesta);
    filaRespuesta->setContentsMargins(0, 0, 0, 0);
    m_respuesta->setObjectName(QStringLiteral("respuesta"));
    filaRespuesta->addWidget(m_respuesta, 1);
    m_responder->setObjectName(QStringLiteral("responder"));
    filaRespuesta->addWidget(m_responder, 0, Qt::AlignBottom);
    cuerpo->addWidget(m_filaRespuesta);
    m_sinSesion->setText(tr("Inicia sesión para añadir notas."));
    m_sinSesion->setForegroundRole(QPalette::PlaceholderText);
    cuerpo->addWidget(m_sinSesion);
    columna->addWidget(m_cuerpo);

    auto *abajo = new QHBoxLayout;
    m_borrar->setObjectName(QStringLiteral("borrarNota"));
    m_borrar->setStyleSheet(QStringLiteral("color: rgb(255, 59, 48);"));
    abajo->addWidget(m_borrar);
    abajo->addStretch();
    m_resolver->setObjectName(QStringLiteral("resolver"));
    abajo->addWidget(m_resolver);
    m_guardar->setObjectName(QStringLiteral("guardarCambios"));
    abajo->addWidget(m_guardar);
    m_cerrar->setObjectName(QStringLiteral("cerrar"));
    abajo->addWidget(m_cerrar);
    columna->addLayout(abajo);
    // Keeps Return from pressing one of these. The save button is left out because
    // actualizarBotones() decides when it takes Return.
    for (QPushButton *boton : {m_responder, m_borrar, m_resolver, m_cerrar})
        boton->setAutoDefault(false);

    connect(m_cerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_responder, &QPushButton::clicked, this, &VistaVerNota::responder);
    // The direction comes from the note as it stands at the click: an open one is resolved, a
    // resolved one reopened.
    connect(m_resolver, &QPushButton::clicked, this, [this] {
        if (const auto n = nota())
            resolver(Notas::abierta(*n));
    });
    connect(m_guardar, &QPushButton::clicked, this, &VistaVerNota::guardarCambios);
    // Goes to the control directly and not through cambiar(), as the sheet closes right after and
    // needs no further refresh. The function captures a local by reference, so it must be run
    // before cambiarNotas() returns.
    connect(m_borrar, &QPushButton::clicked, this, [this] {
        const QString id = m_abierta.id;
        m_control.cambiarNotas(m_abierta.renglonId,
                               [&id](QList<QJsonObject> &notas) { Notas::borrar(notas, id); });
        accept();
    });
    auto *atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), m_respuesta);
    // Limits the shortcut to the reply box having the focus, so the same keys in the note's text
    // do not send a reply.
    atajo->setContext(Qt::WidgetShortcut);
    connect(atajo, &QShortcut::activated, this, &VistaVerNota::responder);
    connect(m_contenido, &QPlainTextEdit::textChanged, this, &VistaVerNota::actualizarBotones);
    connect(m_respuesta, &QPlainTextEdit::textChanged, this, &VistaVerNota::actualizarBotones);
    // Without a session there is no signal to follow, and the sheet refreshes only after its own
    // writes.
    if (m_control.sesion)
        connect(m_control.sesion, &SesionGuion::renglonesCambiados, this, &VistaVerNota::refrescar);
    refrescar();
}

// Empty when the control does not read lines, when the line is gone, or when no note in it has the
// id. The result is a copy, so editing it would not touch the script; changes go through
// cambiarNotas().
std::optional<QJsonObject> VistaVerNota::nota() const
{
    if (!m_control.leeRenglones())
        return std::nullopt;
    const std::optional<Renglon> linea = m_control.renglon(m_abierta.renglonId);
    if (!linea)
        return std::nullopt;
    QList<QJsonObject> notas;
    // A line without notes yields an empty array, and entries that are not objects are skipped.
    for (const QJsonValue &valor : linea->resto.value(u"notas").toArray()) {
        if (valor.isObject())
            notas.append(valor.toObject());
    }
    return Notas::buscar(notas, m_abierta.id);
}

void VistaVerNota::refrescar()
{
    const std::optional<QJsonObject> n = nota();
    m_vacia->setVisible(!n);
    m_cuerpo->setVisible(bool(n));
    if (!n) {
        // These sit outside m_cuerpo and must be hidden one by one; only the close button remains.
        for (QPushButton *boton : {m_borrar, m_resolver, m_guardar})
            boton->hide();
        return;
    }
    const PermisosNotas &permisos = m_control.permisosNotas;
    m_avatar->ponerNota(*n);
    m_nombre->setText(Notas::nombre(*n, m_control.nombreDueno));
    m_edad->setText(Notas::haceCuanto(Notas::fecha(*n), QDateTime::currentDateTimeUtc()));
    m_resuelta->setVisible(!Notas::abierta(*n));
    m_cita->setText(citado(*n));
    const QString guardado = n->value(u"contenido").toString();
    const bool editable = Notas::puedeEditarTexto(*n, permisos);
    // The editor is filled on the first successful read only. Filling it on each refresh would
    // wipe what the user is typing whenever a line changes.
    if (!m_lleno) {
        m_contenido->setPlainText(guardado);
        m_lleno = true;
    }
    // Exactly one of the two is shown: the editor for those who may change the text, the plain
    // label for the rest. The label takes the stored text on each refresh.
    m_contenido->setVisible(editable);
    m_lectura->setVisible(!editable);
    m_lectura->setText(guardado);
    llenarRespuestas(*n);
    const bool comenta = permisos.puedeComentar;
    m_filaRespuesta->setVisible(comenta);
    // The hint is for those who may comment but have no user yet; without the right to comment,
    // the reply row and the hint are both hidden.
    m_sinSesion->setVisible(comenta && !m_control.usuario);
    m_borrar->setVisible(Notas::puedeBorrar(*n, permisos));
    m_resolver->setVisible(comenta);
    m_resolver->setText(Notas::abierta(*n) ? tr("Resolver") : tr("Reabrir"));
    // Comes after the editor is filled, since the save button depends on comparing its text with
    // the stored one.
    actualizarBotones();
}

// Rebuilds the thread from nothing on each refresh, so no reply widget may be kept across calls.
void VistaVerNota::llenarRespuestas(const QJsonObject &nota)
{
    // takeAt() only removes the item from the layout; its widget would stay on screen if it were
    // not deleted as well.
    while (QLayoutItem *item = m_listaRespuestas->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<QJsonObject> hilo = Notas::respuestas(nota);
    // Hides the separator line too, which shares this widget with the list.
    m_respuestas->setVisible(!hilo.isEmpty());
    for (const QJsonObject &respuesta : hilo) {
        auto *bloque = new QWidget;
        bloque->setObjectName(QStringLiteral("bloqueRespuesta"));
        auto *columna = new QVBoxLayout(bloque);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(2);
        auto *fila = new QHBoxLayout;
        QLabel *autor = etiqueta(QStringLiteral("autorRespuesta"), 0.85, true);
        autor->setText(Notas::nombre(respuesta, m_control.nombreDueno));
        fila->addWidget(autor);
        QLabel *edad = etiqueta(QStringLiteral("edadRespuesta"), 0.8);
        edad->setText(Notas::haceCuanto(Notas::fecha(respuesta), QDateTime::currentDateTimeUtc()));
        edad->setForegroundRole(QPalette::PlaceholderText);
        fila->addWidget(edad);
        fila->addStretch();
        if (Notas::puedeBorrarRespuesta(respuesta, m_control.permisosNotas)) {
            auto *borrar = new QPushButton(tr("Borrar"));
            borrar->setObjectName(QStringLiteral("borrarRespuesta"));
            borrar->setFlat(true);
            borrar->setAutoDefault(false);
            // Copied for the click handler, which runs long after the loop variable is gone.
            const QString respuestaId = respuesta.value(u"id").toString();
            connect(borrar, &QPushButton::clicked, this, [this, respuestaId] {
                const QString id = m_abierta.id;
                cambiar([&](QList<QJsonObject> &notas) {
                    Notas::borrarRespuesta(notas, id, respuestaId);
                });
            });
            fila->addWidget(borrar);
        }
        columna->addLayout(fila);
        QLabel *texto = etiqueta(QStringLiteral("textoRespuesta"));
        texto->setWordWrap(true);
        texto->setText(respuesta.value(u"contenido").toString());
        columna->addWidget(texto);
        m_listaRespuestas->addWidget(bloque);
    }
}

// Runs on every keystroke in either editor as well as at the end of a refresh, so it only adjusts
// buttons and never touches the texts.
void VistaVerNota::actualizarBotones()
{
    const std::optional<QJsonObject> n = nota();
    if (!n)
        return;
    const bool conUsuario = bool(m_control.usuario);
    // A reply of nothing but spaces counts as empty.
    m_responder->setEnabled(conUsuario && !m_respuesta->texto().trimmed().isEmpty());
    m_resolver->setEnabled(conUsuario);
    // Spaces around the draft are not a change: with "Hola" stored, "Hola  " leaves the save
    // button hidden.
    const bool cambiado = m_contenido->texto().trimmed() != n->value(u"contenido").toString();
    const bool guardable = Notas::puedeEditarTexto(*n, m_control.permisosNotas) && cambiado;
    m_guardar->setVisible(guardable);
    // Return saves only while there is something to save.
    m_guardar->setDefault(guardable);
    // Both flags move together, because an auto-default button can still take Return when default
    // is off.
    m_guardar->setAutoDefault(guardable);
}

// Refreshes by itself because the session's signal may not be connected. The functions passed here
// capture locals by reference, so they have to run before this returns.
void VistaVerNota::cambiar(const std::function<void(QList<QJsonObject> &)> &cambio)
{
    m_control.cambiarNotas(m_abierta.renglonId, cambio);
    refrescar();
}

void VistaVerNota::responder()
{
    const QString texto = m_respuesta->texto().trimmed();
    // Repeats the button's conditions, since the keyboard shortcut arrives here without passing
    // through the button.
    if (texto.isEmpty() || !m_control.usuario)
        return;
    const Usuario usuario = *m_control.usuario;
    const QString id = m_abierta.id;
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    m_respuesta->clear();
    cambiar([&](QList<QJsonObject> &notas) { Notas::responder(notas, id, texto, usuario, ahora); });
}

// Resolving closes the sheet, while reopening leaves it open with any reply typed so far.
void VistaVerNota::resolver(bool resolver)
{
    // A reply typed but not sent goes out first, as it would be lost when the sheet closes. It
    // also lands in the thread before the note is resolved.
    if (resolver && !m_respuesta->texto().trimmed().isEmpty())
        responder();
    if (!m_control.usuario)
        return;
    const Usuario usuario = *m_control.usuario;
    const QString id = m_abierta.id;
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    if (resolver) {
        cambiar([&](QList<QJsonObject> &notas) { Notas::resolver(notas, id, usuario, ahora); });
        accept();
    } else {
        cambiar([&](QList<QJsonObject> &notas) { Notas::reabrir(notas, id); });
    }
}

void VistaVerNota::guardarCambios()
{
    const QString texto = m_contenido->texto().trimmed();
    // The hidden state of the button stands for "nothing to save or no right to". isHidden() looks
    // at the button's own flag, whereas isVisible() would also be false while the dialog is not on
    // screen. An empty text leaves the note as it was and the sheet open.
    if (texto.isEmpty() || m_guardar->isHidden())
        return;
    const QString id = m_abierta.id;
    cambiar([&](QList<QJsonObject> &notas) { Notas::editar(notas, id, texto); });
    accept();
}
