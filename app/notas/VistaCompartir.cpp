/*
 * Shows who can reach a script and lets its owner change that through asynchronous service calls.
 * The list loads through `cargar` on the first show; later changes go through `hacer` and
 * `correr`, whose reply carries the new list, while a transfer of ownership takes its own path
 * through `transferir`. Lists to be shown pass through `ponerColaboradores`, which rebuilds the
 * rows from scratch. Coroutines hold the view and the session by QPointer, because either may be
 * destroyed while a reply is pending, and test them again before use.
 */
#include "VistaCompartir.h"

#include "desglose/Notas.h"
#include "plataforma/Escritorio.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"

#include "comun/Error.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The picker's choice "Hacer dueño…": it opens the confirmation and is never sent.
const QString claveDueno = QStringLiteral("dueno");
constexpr int anchoSelector = 130;
constexpr int altoMaximoLista = 280;

// The e-mail stands in when the entry carries no name, so rows, initials and the ownership
// question have something to show.
QString nombreDe(const ClienteAPI::Colaborador &colaborador)
{
    return colaborador.nombre ? *colaborador.nombre : colaborador.email;
}

// Spaces and tabs only: a line break typed or pasted into the address stays.
QString sinEspacios(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    // For " \ta b " (six characters) `inicio` stops at 2 and `fin` at 5, which gives "a b" with
    // its inner space kept. Text of blanks alone makes both meet and gives an empty string.
    return texto.mid(inicio, fin - inicio);
}

// A circle 28 points across with the person's initials in white.
class Circulo : public QWidget
{
public:
    Circulo(QString iniciales, QColor relleno, QWidget *padre)
        : QWidget(padre)
        , m_iniciales(std::move(iniciales))
        , m_relleno(relleno)
    {
        setFixedSize(28, 28);
        setObjectName(QStringLiteral("avatar"));
        // Drawn content is not readable from outside the widget, so the colour and the initials
        // are also set as dynamic properties.
        setProperty("relleno", m_relleno);
        setProperty("iniciales", m_iniciales);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(m_relleno);
        pintor.drawEllipse(rect());
        QFont letra = font();
        letra.setPointSizeF(10);
        letra.setWeight(QFont::DemiBold);
        pintor.setFont(letra);
        // The circle was filled with no pen to avoid an outline; text is drawn with the pen, so
        // one has to be set again here.
        pintor.setPen(Qt::white);
        pintor.drawText(rect(), Qt::AlignCenter, m_iniciales);
    }

private:
    QString m_iniciales;
    QColor m_relleno;
};

QLabel *texto(const QString &contenido, qreal escala, QWidget *padre)
{
    auto *etiqueta = new QLabel(contenido, padre);
    QFont letra = etiqueta->font();
    // Scales the label's inherited size rather than setting a fixed one, so the text follows the
    // application font.
    letra.setPointSizeF(letra.pointSizeF() * escala);
    etiqueta->setFont(letra);
    return etiqueta;
}

// A flat button that reads as a link. An invalid `color` leaves the text colour to the style.
QPushButton *enlace(const QString &titulo, const QColor &color, QWidget *padre)
{
    auto *boton = new QPushButton(titulo, padre);
    boton->setFlat(true);
    boton->setAutoDefault(false);
    boton->setCursor(Qt::PointingHandCursor);
    if (color.isValid())
        boton->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; }").arg(color.name()));
    else
        boton->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    return boton;
}

} // namespace

VistaCompartir::VistaCompartir(SesionGuion &sesion, QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
{
    setObjectName(QStringLiteral("vistaCompartir"));
    setFixedWidth(520);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(14);

    auto *titulo = new QLabel(tr("Compartir"), this);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    columna->addWidget(titulo);
    auto *explicacion = texto(tr("Invita a personas con cuenta en la plataforma. Los editores "
                                 "escriben contigo en tiempo real, los comentadores sólo agregan "
                                 "notas y los lectores sólo ven."),
                              0.95, this);
    explicacion->setWordWrap(true);
    explicacion->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(explicacion);

    // Decided once, at construction: for anyone but the owner `m_correo`, `m_rol` and `m_invitar`
    // stay null, and the methods that use them have to allow for that.
    if (esDueno()) {
        auto *invitacion = new QHBoxLayout;
        m_correo = new QLineEdit(this);
        m_correo->setObjectName(QStringLiteral("correo"));
        m_correo->setPlaceholderText(QStringLiteral("nombre@ejemplo.com"));
        // Lets `eventFilter` see the field's key presses before the field does.
        m_correo->installEventFilter(this);
        m_rol = new QComboBox(this);
        m_rol->setObjectName(QStringLiteral("rolInvitacion"));
        m_rol->setFixedWidth(anchoSelector);
        for (const Rol &rol : roles())
            m_rol->addItem(rol.nombre, rol.clave);
        m_invitar = new QPushButton(tr("Invitar"), this);
        m_invitar->setObjectName(QStringLiteral("invitar"));
        m_invitar->setAutoDefault(false);
        invitacion->addWidget(m_correo, 1);
        invitacion->addWidget(m_rol);
        invitacion->addWidget(m_invitar);
        columna->addLayout(invitacion);
        connect(m_correo, &QLineEdit::textChanged, this, &VistaCompartir::actualizarInvitar);
        connect(m_invitar, &QPushButton::clicked, this, &VistaCompartir::invitar);
        actualizarInvitar();
    }

    m_aviso = texto(QString(), 0.85, this);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    m_aviso->setWordWrap(true);
    m_aviso->setStyleSheet(QStringLiteral("color: #ea580c;"));
    m_aviso->hide();
    columna->addWidget(m_aviso);
    m_error = texto(QString(), 0.85, this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #dc2626;"));
    m_error->hide();
    columna->addWidget(m_error);

    auto *conAccesoTitulo = new QLabel(tr("Con acceso"), this);
    conAccesoTitulo->setFont(negrita);
    columna->addWidget(conAccesoTitulo);

    m_estadoLista = new QStackedWidget(this);
    auto *cargando = new QProgressBar(m_estadoLista);
    cargando->setObjectName(QStringLiteral("cargando"));
    // An equal minimum and maximum of 0 turn the bar into a busy indicator without a percentage.
    cargando->setRange(0, 0);
    cargando->setMaximumWidth(120);
    cargando->setTextVisible(false);
    auto *vacia = texto(tr("Todavía no compartes este guion con nadie."), 0.95, m_estadoLista);
    vacia->setObjectName(QStringLiteral("vacia"));
    vacia->setForegroundRole(QPalette::PlaceholderText);
    auto *desplazable = new QScrollArea(m_estadoLista);
    m_desplazable = desplazable;
    desplazable->setObjectName(QStringLiteral("lista"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // The rows take the list's width: a horizontal bar would only eat into its height.
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setMaximumHeight(altoMaximoLista);
    m_filas = new QWidget(desplazable);
    m_columnaFilas = new QVBoxLayout(m_filas);
    m_columnaFilas->setContentsMargins(0, 0, 0, 0);
    m_columnaFilas->setSpacing(8);
    desplazable->setWidget(m_filas);
    // The order of these three calls fixes the page numbers `mostrarLista` uses: 0 loading, 1
    // empty, 2 rows.
    m_estadoLista->addWidget(cargando);
    m_estadoLista->addWidget(vacia);
    m_estadoLista->addWidget(desplazable);
    columna->addWidget(m_estadoLista);

    auto *abajo = new QHBoxLayout;
    abajo->addStretch();
    auto *listo = new QPushButton(tr("Listo"), this);
    listo->setObjectName(QStringLiteral("listo"));
    listo->setDefault(true);
    // Closes the top-level window, since this widget may sit inside another one that acts as the
    // sheet.
    connect(listo, &QPushButton::clicked, this, [this] { window()->close(); });
    abajo->addWidget(listo);
    columna->addLayout(abajo);
}

// The keys go to the service and are compared with an entry's `rol`; the names are for display.
// "propietario" is left out on purpose of the pickers: ownership is handed over by a separate
// call.
QList<VistaCompartir::Rol> VistaCompartir::roles()
{
    return {{QStringLiteral("editor"), tr("Editor")},
            {QStringLiteral("comentador"), tr("Comentador")},
            {QStringLiteral("lector"), tr("Lector")}};
}

QColor VistaCompartir::colorAvatar(const ClienteAPI::Colaborador &colaborador)
{
    const QStringList paleta = Notas::paleta();
    const qint64 id = colaborador.userId.value_or(0);
    // With a palette of ten, ids 23 and -23 both give index 3, so a person keeps the same colour
    // each time the list is rebuilt. The sign is dropped first because % keeps it in C++ and a
    // negative index would be out of range.
    const qsizetype indice = static_cast<qsizetype>((id < 0 ? -id : id) % paleta.size());
    return EstiloGuion::color(paleta.at(indice)).value_or(QColor(Qt::gray));
}

// False as well once the session is gone, so callers need no separate null check for it.
bool VistaCompartir::esDueno() const
{
    return m_sesion && m_sesion->rol() == u"propietario";
}

void VistaCompartir::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (m_cargada)
        return;
    // Set before the load starts, so that hiding and showing the sheet again while the reply is
    // pending does not start a second one.
    m_cargada = true;
    cargar();
}

bool VistaCompartir::eventFilter(QObject *objeto, QEvent *evento)
{
    // Return in the address invites; it must not reach the sheet's default button.
    if (objeto == m_correo && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Goes to `invitar` without passing through the button; returning true consumes the
            // key whether or not an invitation was sent.
            invitar();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Loads the first list. Errors are kept in `fallo` and shown only after the view is known to
// exist, since the handler itself may run when the sheet is already gone.
QCoro::Task<> VistaCompartir::cargar()
{
    QPointer<VistaCompartir> yo(this);
    if (!m_sesion)
        co_return;
    // A file on this machine is shared with nobody, and its path never goes to the service.
    if (m_sesion->esLocal()) {
        // An empty list, unlike no list, takes the view off the loading page.
        ponerColaboradores({});
        co_return;
    }
    // Copied before the wait, so the request does not depend on the session staying alive.
    const QString codigo = m_sesion->codigo();
    const ClienteAPI servicio = Cuenta::shared().cliente();
    std::optional<QString> fallo;
    QList<ClienteAPI::Colaborador> lista;
    try {
        lista = co_await servicio.colaboradores(codigo);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    // The sheet may have been destroyed during the wait; from here on members are touched, so this
    // test has to come first.
    if (!yo)
        co_return;
    if (fallo) {
        ponerColaboradores({});
        ponerError(fallo);
        co_return;
    }
    // Besides the role, `esDueno` tests the session again after the wait, which is what allows the
    // dereference below.
    if (esDueno())
        m_sesion->setCompartido(SesionGuion::compartidoCon(lista));
    ponerColaboradores(std::move(lista));
}

// Starts a change: marks the view busy, clears the messages of the previous one and hands over to
// `correr`. Ownership is read now and passed along, because the view may no longer be there to ask
// when the reply comes.
void VistaCompartir::hacer(Operacion operacion, bool invitacion)
{
    ponerTrabajando(true);
    ponerError(std::nullopt);
    ponerAviso(std::nullopt);
    correr(this, m_sesion, std::move(operacion), esDueno(), invitacion);
}

// Static, with its parameters taken by value, so that they live in the coroutine's frame:
// `operacion` and what it captured must outlast the sheet and the row whose button started the
// change.
QCoro::Task<> VistaCompartir::correr(QPointer<VistaCompartir> vista, QPointer<SesionGuion> sesion,
                                     Operacion operacion, bool dueno, bool invitacion)
{
    const ClienteAPI servicio = Cuenta::shared().cliente();
    std::optional<ClienteAPI::RespuestaCompartir> respuesta;
    std::optional<QString> fallo;
    try {
        respuesta = co_await operacion(servicio);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    // The session follows the list even when the sheet has closed meanwhile.
    if (respuesta && dueno && sesion)
        sesion->setCompartido(SesionGuion::compartidoCon(respuesta->colaboradores));
    // The session has been updated by now; the rest concerns widgets alone.
    if (!vista)
        co_return;
    if (respuesta) {
        // The address is cleared only after an invitation that succeeded. On failure it stays,
        // ready to be corrected and sent again.
        if (invitacion && vista->m_correo)
            vista->m_correo->clear();
        vista->ponerColaboradores(respuesta->colaboradores);
        vista->ponerAviso(respuesta->aviso);
    } else {
        vista->ponerError(fallo);
    }
    // Comes last because it evaluates the button again: after a successful invitation the field is
    // empty and the button stays disabled, while after a failure the kept address enables it.
    vista->ponerTrabajando(false);
}

// Hands the script over to `usuario`. Unlike `correr` it receives no new list, so the rows are not
// rebuilt here; the outcome is either silence or an error text.
QCoro::Task<> VistaCompartir::transferir(QPointer<VistaCompartir> vista,
                                         QPointer<SesionGuion> sesion, qint64 usuario)
{
    if (!sesion)
        co_return;
    const ClienteAPI servicio = Cuenta::shared().cliente();
    const QString codigo = sesion->codigo();
    std::optional<QString> fallo;
    try {
        co_await servicio.transferir(codigo, usuario);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    // The sheet closed before the answer: a refusal reaches the user as the session's notice,
    // which the editor window shows.
    if (fallo && sesion)
        sesion->setAviso(fallo);
    if (vista) {
        // Without a failure this is empty, which hides the error label.
        vista->ponerError(fallo);
        vista->ponerTrabajando(false);
    }
}

void VistaCompartir::invitar()
{
    if (!m_correo || !m_sesion)
        return;
    const QString correo = sinEspacios(m_correo->text());
    // Return in the field calls this method directly, so blank text is refused here as well as by
    // the disabled button.
    if (correo.isEmpty())
        return;
    const QString codigo = m_sesion->codigo();
    const QString rol = m_rol->currentData().toString();
    // The values are captured as copies, without `this` or the combo box, because the operation
    // may still be running after the sheet has closed. The `true` marks it as an invitation, which
    // lets `correr` clear the address.
    hacer([codigo, correo,
           rol](const ClienteAPI &servicio) { return servicio.invitar(codigo, correo, rol); },
          true);
}

// Splits a picker's choice in two: the ownership key leads to a question first, any other key is
// sent at once as the new role.
void VistaCompartir::elegirRol(const ClienteAPI::Colaborador &colaborador, const QString &clave)
{
    if (!m_sesion)
        return;
    if (clave == claveDueno) {
        confirmarDueno(colaborador);
        return;
    }
    const QString codigo = m_sesion->codigo();
    hacer([codigo, colaborador, clave](const ClienteAPI &servicio) {
        return servicio.cambiarRol(codigo, colaborador, clave);
    });
}

void VistaCompartir::confirmarDueno(const ClienteAPI::Colaborador &colaborador)
{
    Escritorio::Aviso alerta;
    alerta.objeto = QStringLiteral("confirmarDueno");
    alerta.texto = tr("¿Hacer a %1 dueño de este proyecto?").arg(nombreDe(colaborador));
    alerta.detalle = tr("Podrá compartirlo, cambiar los permisos de cada quien "
                        "(incluidos los tuyos) o borrarlo. Tú seguirás en el proyecto "
                        "como editor.");
    // The order matters: the answer is compared below with the position in this list, 0 for
    // "Cancelar" and 1 for "Hacer dueño".
    alerta.botones = {{tr("Cancelar"), Escritorio::Aviso::Papel::rechazar},
                      {tr("Hacer dueño"), Escritorio::Aviso::Papel::aceptar}};
    alerta.padre = this;
    alerta.modalidad = Qt::WindowModal;
    // The session is tested after the question, as it may have gone while the question was open.
    // An entry without a user id cannot receive the ownership, so it ends here too.
    if (Escritorio::actual().avisar(alerta) != 1 || !colaborador.userId || !m_sesion)
        return;
    ponerTrabajando(true);
    ponerError(std::nullopt);
    ponerAviso(std::nullopt);
    // Started before the window closes, while `this` and `m_sesion` are still there to be copied
    // into the coroutine's pointers.
    transferir(this, m_sesion, *colaborador.userId);
    // At once: the request goes on without the sheet.
    window()->close();
}

// Storing a list, even an empty one, is what ends the loading state; the optional never goes back
// to empty afterwards.
void VistaCompartir::ponerColaboradores(QList<ClienteAPI::Colaborador> lista)
{
    m_colaboradores = std::move(lista);
    mostrarLista();
}

// Busy affects the invitation button alone. The rows stay usable, so changes can overlap.
void VistaCompartir::ponerTrabajando(bool trabajando)
{
    m_trabajando = trabajando;
    actualizarInvitar();
}

// No value hides the label, so it takes no room in the layout; `ponerError` works the same way.
void VistaCompartir::ponerAviso(const std::optional<QString> &aviso)
{
    m_aviso->setText(aviso.value_or(QString()));
    m_aviso->setVisible(aviso.has_value());
}

void VistaCompartir::ponerError(const std::optional<QString> &error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

void VistaCompartir::actualizarInvitar()
{
    // `m_invitar` exists only together with `m_correo`, so one test covers both.
    if (m_invitar)
        m_invitar->setEnabled(!m_trabajando && !sinEspacios(m_correo->text()).isEmpty());
}

void VistaCompartir::mostrarLista()
{
    // Removes the old rows and also the stretch at the end, an item without a widget.
    // `deleteLater` puts off destroying a row until control is back in the event loop, as one of
    // its own buttons may have led here.
    while (QLayoutItem *item = m_columnaFilas->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // No list yet is different from an empty one: the first shows the progress bar, the second the
    // sentence that nobody has access.
    if (!m_colaboradores) {
        m_estadoLista->setCurrentIndex(0);
        return;
    }
    if (m_colaboradores->isEmpty()) {
        m_estadoLista->setCurrentIndex(1);
        return;
    }
    // The list is as tall as its rows, up to its bound, or a longer list (after an invitation)
    // would stay in the first list's height. The rows' own hints: new rows are not shown yet, and
    // the layout does not count them before they are.
    int alto = -m_columnaFilas->spacing();
    for (const ClienteAPI::Colaborador &colaborador : std::as_const(*m_colaboradores)) {
        QWidget *nueva = fila(colaborador);
        m_columnaFilas->addWidget(nueva);
        // `alto` begins at minus one gap because there is one gap fewer than rows. With gaps of 8
        // and two rows of 50 it goes -8, 50, 108, which is 50 + 8 + 50.
        alto += nueva->sizeHint().height() + m_columnaFilas->spacing();
    }
    // Takes up spare height, so that a few rows stay at the top instead of spreading out.
    m_columnaFilas->addStretch();
    m_estadoLista->setCurrentIndex(2);
    // Two rows totalling 108 ask for 108; ten rows of 50 come to 572 and are held at 280, where
    // the area scrolls.
    m_desplazable->setMinimumHeight(std::min(altoMaximoLista, alto));
}

// Builds one row: avatar, name with e-mail or invitation state, and then either a plain role label
// or the owner's controls. The handlers copy what they need from the entry, since the next list
// replaces `m_colaboradores`.
QWidget *VistaCompartir::fila(const ClienteAPI::Colaborador &colaborador)
{
    auto *marco = new QFrame(m_filas);
    marco->setObjectName(QStringLiteral("fila-") + colaborador.id());
    marco->setAutoFillBackground(true);
    marco->setBackgroundRole(QPalette::AlternateBase);
    auto *linea = new QHBoxLayout(marco);
    linea->setContentsMargins(8, 8, 8, 8);
    linea->setSpacing(10);

    const QString nombre = nombreDe(colaborador);
    linea->addWidget(new Circulo(Notas::iniciales(nombre), colorAvatar(colaborador), marco));

    auto *datos = new QVBoxLayout;
    datos->setSpacing(1);
    auto *titulo = new QLabel(nombre, marco);
    titulo->setObjectName(QStringLiteral("nombre"));
    datos->addWidget(titulo);
    const bool propietario = esDueno();
    if (colaborador.pendiente) {
        auto *estado = new QHBoxLayout;
        estado->setSpacing(4);
        auto *pendiente = texto(tr("Invitación enviada · aún sin cuenta ·"), 0.85, marco);
        pendiente->setForegroundRole(QPalette::PlaceholderText);
        estado->addWidget(pendiente);
        // Resending needs the invitation's id, so a pending entry without one gets no link.
        if (propietario && colaborador.invitacionId) {
            QPushButton *reenviar = enlace(tr("Reenviar"), QColor(), marco);
            reenviar->setObjectName(QStringLiteral("reenviar"));
            const QString codigo = m_sesion ? m_sesion->codigo() : QString();
            const qint64 invitacion = *colaborador.invitacionId;
            connect(reenviar, &QPushButton::clicked, this, [this, codigo, invitacion] {
                // The inner function copies the values again: it is stored in the operation and
                // can outlive this row and its connection.
                hacer([codigo, invitacion](const ClienteAPI &servicio) {
                    return servicio.reenviarInvitacion(codigo, invitacion);
                });
            });
            estado->addWidget(reenviar);
        }
        estado->addStretch();
        datos->addLayout(estado);
    } else {
        auto *correo = texto(colaborador.email, 0.85, marco);
        correo->setForegroundRole(QPalette::PlaceholderText);
        datos->addWidget(correo);
    }
    linea->addLayout(datos, 1);

    // The owner's own row is not theirs to change: the service keeps the owner, and ownership
    // moves only through "Hacer dueño…" on another row.
    if (!propietario || colaborador.rol == u"propietario") {
        // A key that `roles` does not list, such as "propietario", keeps its raw text as the
        // label.
        QString etiqueta = colaborador.rol;
        for (const Rol &rol : roles()) {
            if (rol.clave == colaborador.rol) {
                etiqueta = rol.nombre;
                break;
            }
        }
        auto *rol = texto(etiqueta, 0.85, marco);
        rol->setObjectName(QStringLiteral("rol"));
        linea->addWidget(rol);
        return marco;
    }

    auto *selector = new QComboBox(marco);
    selector->setObjectName(QStringLiteral("rol"));
    selector->setFixedWidth(anchoSelector);
    for (const Rol &rol : roles())
        selector->addItem(rol.nombre, rol.clave);
    // A pending entry has no account yet that could take over the ownership.
    if (!colaborador.pendiente)
        selector->addItem(tr("Hacer dueño…"), claveDueno);
    const int actual = selector->findData(colaborador.rol);
    // A key outside the table shows no choice at all rather than a wrong one.
    selector->setCurrentIndex(colaborador.rol == claveDueno ? -1 : actual);
    // `activated` reports the user's choices and not changes made by code, so setting the index
    // back inside the handler does not call it again.
    connect(selector, &QComboBox::activated, this, [this, selector, colaborador](int indice) {
        // Read by the index received, before the selection is put back; the current item would
        // then be the old role.
        const QString clave = selector->itemData(indice).toString();
        // The picker shows the entry's role until a reply replaces the list.
        const int actual = selector->findData(colaborador.rol);
        selector->setCurrentIndex(colaborador.rol == claveDueno ? -1 : actual);
        elegirRol(colaborador, clave);
    });
    linea->addWidget(selector);

    // The same call serves both cases: for a pending entry it withdraws the invitation, for the
    // rest it removes their access.
    QPushButton *quitar
        = enlace(colaborador.pendiente ? tr("Cancelar") : tr("Quitar"), QColor(220, 38, 38), marco);
    quitar->setObjectName(QStringLiteral("quitar"));
    const QString codigo = m_sesion ? m_sesion->codigo() : QString();
    connect(quitar, &QPushButton::clicked, this, [this, codigo, colaborador] {
        hacer([codigo, colaborador](const ClienteAPI &servicio) {
            return servicio.quitar(codigo, colaborador);
        });
    });
    linea->addWidget(quitar);
    return marco;
}
