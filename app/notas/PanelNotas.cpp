/*
 * Lists the script's notes and pending suggestions as cards under tabs, and turns clicks on them
 * into edits or jumps in the script. Changed lines, another tab or a card being unfolded all lead
 * to reconstruir(), which reads the session's lines again, refreshes the tabs and replaces the
 * cards instead of updating them. What must survive that is kept in members: the chosen tab in
 * m_filtro and the unfolded notes in m_desplegadas. m_destinos, which maps the current cards to
 * the line a click goes to, is refilled with them. While the panel is hidden the work is put off
 * through m_pendiente until showEvent().
 */
#include "PanelNotas.h"

#include "desglose/Avatar.h"
#include "desglose/Notas.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/VentanaEditor.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// These keys are what m_filtro and the data of each tab hold. Tab titles are translated and carry
// a count, so they can't serve to tell the tabs apart.
const QString abiertas = QStringLiteral("abiertas");
const QString resueltas = QStringLiteral("resueltas");
const QString sugerenciasPestana = QStringLiteral("sugerencias");

// Works on its own copy of the font and sets weight and italics even when the caller leaves them
// out, so a bold or italic source font comes back normal by default.
QFont conTamano(QFont letra, qreal puntos, QFont::Weight peso = QFont::Normal, bool cursiva = false)
{
    letra.setPointSizeF(puntos);
    letra.setWeight(peso);
    letra.setItalic(cursiva);
    return letra;
}

// Caption, caption 2 and callout sizes of the panel's texts.
constexpr qreal leyenda = 10;
constexpr qreal leyendaMenor = 9;
constexpr qreal destacado = 12;

QLabel *texto(const QString &contenido, qreal puntos, QWidget *padre,
              QFont::Weight peso = QFont::Normal, bool cursiva = false)
{
    auto *etiqueta = new QLabel(contenido, padre);
    etiqueta->setFont(conTamano(etiqueta->font(), puntos, peso, cursiva));
    // Notes are free text. With QLabel's default format, content such as "<b>x</b>" would be taken
    // for rich text and lose its tags; plain text shows it as typed.
    etiqueta->setTextFormat(Qt::PlainText);
    return etiqueta;
}

QLabel *secundario(const QString &contenido, qreal puntos, QWidget *padre, bool cursiva = false)
{
    QLabel *etiqueta = texto(contenido, puntos, padre, QFont::Normal, cursiva);
    // The grey comes from a palette role and not from a fixed colour, so the label follows its
    // palette.
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

// A button that reads as a link: coloured text, no frame.
QPushButton *enlace(const QString &titulo, const char *nombre, QWidget *padre,
                    const QColor &color = QColor(37, 99, 235))
{
    auto *boton = new QPushButton(titulo, padre);
    boton->setObjectName(QLatin1String(nombre));
    boton->setFlat(true);
    boton->setAutoDefault(false);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setFont(conTamano(boton->font(), leyenda));
    // name() gives the colour as #rrggbb, so the default 37, 99, 235 becomes #2563eb; an alpha
    // value would be dropped.
    boton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(color.name()));
    return boton;
}

// A rounded card: a light fill and a fine outline.
QFrame *marco(const char *nombre, const QString &relleno, const QString &borde, QWidget *padre)
{
    auto *carta = new QFrame(padre);
    carta->setObjectName(QLatin1String(nombre));
    // The object name doubles as the selector. QLabel is a QFrame as well, so without "#name" the
    // labels inside the card would each get the fill and the outline.
    carta->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; "
                                        "border-radius: 8px; }")
                             .arg(QLatin1String(nombre), relleno, borde));
    return carta;
}

// A missing key, a null and a number all give an empty string, so callers can't tell an absent
// text from an empty one.
QString textoDe(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

} // namespace

// Builds the fixed parts once: header, tab bar and scroll area. Tabs and cards come later from
// reconstruir(), which needs m_pestanas and m_lista to exist, so the signals that lead to it are
// connected after both are created.
PanelNotas::PanelNotas(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
    , m_control(&control)
    , m_filtro(abiertas)
{
    setObjectName(QStringLiteral("panelNotas"));
    setFixedWidth(ancho);
    // A child widget doesn't paint its own background by default; without this the Window colour
    // set by pintarFondo() would not show.
    setAutoFillBackground(true);
    pintarFondo();

    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    // Header.
    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(12, 9, 12, 9);
    cabecera->addWidget(texto(tr("Notas"), 13, this, QFont::DemiBold));
    cabecera->addStretch();
    auto *cerrar = new QPushButton(Iconos::icono(QStringLiteral("xmark")), QString(), this);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setFlat(true);
    cerrar->setToolTip(tr("Cerrar"));
    // The button doesn't hide the widget itself. It asks the window's actions to close the panel
    // under the same name whose toggled signal is followed below.
    connect(cerrar, &QPushButton::clicked, this, [this] {
        if (m_control)
            m_control->acciones().cerrar(QStringLiteral("panelNotas"));
    });
    cabecera->addWidget(cerrar);
    pila->addLayout(cabecera);

    // Tabs.
    m_pestanas = new QTabBar(this);
    m_pestanas->setObjectName(QStringLiteral("pestanas"));
    m_pestanas->setExpanding(true);
    m_pestanas->setDrawBase(false);
    m_pestanas->setFont(conTamano(m_pestanas->font(), leyenda));
    // ponerPestanas() adds, removes and selects tabs, which emits this signal too. Without the
    // flag, the first tab added to an empty bar would become current before it has its data, and
    // an empty key would replace the filter in the middle of a rebuild. An index of -1 means the
    // bar has no tab.
    connect(m_pestanas, &QTabBar::currentChanged, this, [this](int indice) {
        if (!m_reconstruyendo && indice >= 0)
            ponerFiltro(m_pestanas->tabData(indice).toString());
    });
    auto *margenPestanas = new QHBoxLayout;
    margenPestanas->setContentsMargins(12, 0, 12, 8);
    margenPestanas->addWidget(m_pestanas);
    pila->addLayout(margenPestanas);

    // A rule under the tabs, then the list, which scrolls vertically only.
    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    pila->addWidget(linea);
    m_desplazable = new QScrollArea(this);
    m_desplazable->setObjectName(QStringLiteral("lista"));
    // The content takes the width of the viewport, so labels with word wrap break their lines
    // there instead of growing sideways, where no scroll bar would reach them.
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget(m_desplazable);
    contenido->setAutoFillBackground(false);
    m_lista = new QVBoxLayout(contenido);
    m_lista->setContentsMargins(10, 10, 10, 10);
    m_lista->setSpacing(8);
    m_desplazable->setWidget(contenido);
    pila->addWidget(m_desplazable, 1);

    // The handlers that resolve a note or a proposal don't redraw the list themselves; this signal
    // links changed lines to a new list.
    connect(&sesion, &SesionGuion::renglonesCambiados, this, &PanelNotas::reconstruir);
    // Shown again, the panel starts over from the open notes with every card folded.
    connect(&control.acciones().panel(QStringLiteral("panelNotas")), &QAction::toggled, this,
            [this](bool abierto) {
                if (!abierto)
                    return;
                // It makes no difference whether toggled arrives before or after the widget is
                // shown: if it is still hidden, reconstruir() only marks the work as pending, and
                // showEvent() then draws with the state reset here.
                m_filtro = abiertas;
                m_desplegadas.clear();
                reconstruir();
            });
    connect(&EstiloGuion::avisoModoNoche(), &AvisoModoNoche::cambiado, this,
            &PanelNotas::pintarFondo);
    // A widget is still hidden inside its constructor, so this call only sets m_pendiente; the
    // cards are made at the first showEvent().
    reconstruir();
}

// Starts from the current palette so that only the Window role changes. It runs once at
// construction and again whenever night mode changes.
void PanelNotas::pintarFondo()
{
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window,
                    EstiloGuion::modoNoche() ? EstiloGuion::hojaNoche() : QColor(Qt::white));
    setPalette(paleta);
}

void PanelNotas::ponerFiltro(const QString &filtro)
{
    if (filtro == m_filtro)
        return;
    m_filtro = filtro;
    reconstruir();
}

// Collects the notes in the order of the script's lines, each with the id of its line, which is
// needed later to edit the note or jump to it. A line without a "notas" array adds nothing, and
// entries that aren't objects are skipped.
QList<PanelNotas::Item> PanelNotas::notas(bool resueltasPedidas) const
{
    QList<Item> items;
    if (!m_sesion)
        return items;
    for (const Renglon &renglon : m_sesion->renglones()) {
        for (const QJsonValue &valor : renglon.resto.value(u"notas").toArray()) {
            if (!valor.isObject())
                continue;
            const QJsonObject nota = valor.toObject();
            // Both sides say "resolved": an open note gives false and is taken when false is asked
            // for, a resolved one gives true and is taken when true is asked for.
            if (!Notas::abierta(nota) == resueltasPedidas)
                items.append({nota, renglon.id});
        }
    }
    return items;
}

void PanelNotas::resolver(const Item &item, bool resolver)
{
    // Only a signed-in user resolves or reopens a note: a resolution records who made it.
    if (!m_control || !m_control->usuario)
        return;
    // The first note with the item's id (absent ids count as empty) changes.
    const Usuario usuario = *m_control->usuario;
    const QString id = textoDe(item.nota, QStringLiteral("id"));
    // The callback holds references to locals of this method, so it must not be kept beyond the
    // call. It finds the note by id in the list it is handed, not in the copy stored in the card.
    m_control->cambiarNotas(item.renglonId, [&](QList<QJsonObject> &notas) {
        if (resolver)
            Notas::resolver(notas, id, usuario, QDateTime::currentDateTimeUtc());
        else
            Notas::reabrir(notas, id);
    });
}

void PanelNotas::resolverTodas(const QList<ItemPropuesta> &items, bool aceptar)
{
    // Last to first: accepting the proposed lines after one line, each goes right after it, so
    // they end in the order they were shown. Each is its own edit on the lines as they stand.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        // For two proposals P1 and P2 after line L, accepting P2 first gives L, P2, and accepting
        // P1 next gives L, P1, P2. Going forwards would end in L, P2, P1.
        const ItemPropuesta &item = items.at(i);
        if (!m_sesion)
            return;
        // Proposals that can't be resolved are passed over, and the rest of the list still goes
        // through.
        if (item.resoluble())
            m_sesion->resolverPropuesta(item.elementoId, item.propuestaId, aceptar);
    }
}

// Replaces tabs and cards with what the session holds now. The helpers it calls use m_sesion and
// m_control without testing them, relying on the check made here.
void PanelNotas::reconstruir()
{
    if (!m_sesion || !m_control)
        return;
    // A hidden panel costs nothing while the user types.
    if (!isVisible()) {
        // isVisible() is also false when a parent is hidden. However many changes arrive
        // meanwhile, they leave a single flag and cost one rebuild when the panel shows.
        m_pendiente = true;
        return;
    }
    m_pendiente = false;
    // Both lists are read whichever tab is chosen, because the tab titles show both counts.
    const QList<Item> abiertasAhora = notas(false);
    const QList<Item> resueltasAhora = notas(true);
    const QList<ItemPropuesta> propuestas = ItemPropuesta::lista(m_sesion->renglones());
    ponerPestanas(abiertasAhora.size(), resueltasAhora.size(), propuestas.size());

    vaciarLista();
    if (m_filtro == sugerenciasPestana) {
        sugerencias(propuestas);
    } else {
        const bool enResueltas = m_filtro == resueltas;
        const QList<Item> &lista = enResueltas ? resueltasAhora : abiertasAhora;
        if (lista.isEmpty())
            mostrarVacio(enResueltas ? tr("Todavía no hay notas resueltas.")
                                     : tr("No hay notas abiertas."));
        for (const Item &item : lista)
            m_lista->addWidget(tarjeta(item));
    }
    // Takes up the spare height, so a few cards stay at the top instead of being spread over the
    // viewport. vaciarLista() removes it along with the cards.
    m_lista->addStretch();
}

// Reuses the tabs already there and rewrites their text and data, adding or removing only the
// difference.
void PanelNotas::ponerPestanas(qsizetype nAbiertas, qsizetype nResueltas, qsizetype nSugerencias)
{
    m_reconstruyendo = true;
    QList<QPair<QString, QString>> pestanas {{abiertas, tr("Abiertas (%1)").arg(nAbiertas)},
                                             {resueltas, tr("Resueltas (%1)").arg(nResueltas)}};
    // The suggestions tab exists while there is something to suggest, or while it is chosen.
    if (nSugerencias > 0 || m_filtro == sugerenciasPestana)
        pestanas.append({sugerenciasPestana, tr("Sugerencias (%1)").arg(nSugerencias)});
    // The optional tab is the last one, so trimming from the end removes just that. If the last
    // suggestion is settled while "abiertas" is chosen, three tabs become two; if the suggestions
    // tab is the chosen one, it stays with a count of 0.
    while (m_pestanas->count() > pestanas.size())
        m_pestanas->removeTab(m_pestanas->count() - 1);
    for (qsizetype i = 0; i < pestanas.size(); ++i) {
        if (i >= m_pestanas->count())
            m_pestanas->addTab(QString());
        m_pestanas->setTabText(int(i), pestanas.at(i).second);
        m_pestanas->setTabData(int(i), pestanas.at(i).first);
        if (pestanas.at(i).first == m_filtro)
            m_pestanas->setCurrentIndex(int(i));
    }
    m_reconstruyendo = false;
}

void PanelNotas::vaciarLista()
{
    // The keys are the cards' addresses. Dropping them before the cards go keeps a later object at
    // a reused address from being taken for an old card.
    m_destinos.clear();
    // The button being clicked may be among them: they go once its click is over.
    while (QLayoutItem *item = m_lista->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A widget out of the layout is still a child of the content and would go on being
            // painted over the new cards until its deletion, so it is hidden at once.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller. Deleting it doesn't delete its
        // widget, and the final stretch is an item with no widget at all.
        delete item;
    }
}

void PanelNotas::mostrarVacio(const QString &contenido)
{
    QLabel *vacio = secundario(contenido, destacado, m_lista->parentWidget());
    vacio->setObjectName(QStringLiteral("vacio"));
    vacio->setAlignment(Qt::AlignHCenter);
    vacio->setContentsMargins(0, 24, 0, 0);
    m_lista->addWidget(vacio);
}

// Builds the card of one note: author and age, quote, content, unfolded replies and buttons. The
// handlers capture ids or copies by value, because the item passed in belongs to a list that ends
// with the rebuild.
QWidget *PanelNotas::tarjeta(const Item &item)
{
    const VentanaEditor &control = *m_control;
    const QJsonObject &nota = item.nota;
    const QString id = textoDe(nota, QStringLiteral("id"));
    // Qt style sheets count alpha up to 255, so 9 is a veil of about 3.5 % and the outline's 20
    // about 8 %; the panel's day or night background shows through.
    QFrame *carta = marco("tarjetaNota", QStringLiteral("rgba(0, 0, 0, 9)"),
                          QStringLiteral("rgba(0, 0, 0, 20)"), m_lista->parentWidget());
    carta->setToolTip(tr("Ir a la nota en el guion"));
    auto *columna = new QVBoxLayout(carta);
    columna->setContentsMargins(10, 10, 10, 10);
    columna->setSpacing(6);

    // Author and age.
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(6);
    cabecera->addWidget(new Avatar(nota, control, carta));
    cabecera->addWidget(
        texto(Notas::nombre(nota, control.nombreDueno), leyenda, carta, QFont::Bold));
    cabecera->addStretch();
    // The age is worked out once, when the card is built, and stays as it is until the next
    // rebuild.
    cabecera->addWidget(
        secundario(Notas::haceCuanto(Notas::fecha(nota), QDateTime::currentDateTimeUtc()),
                   leyendaMenor, carta));
    columna->addLayout(cabecera);

    // The quoted excerpt and the note.
    const QString cita = textoDe(nota, QStringLiteral("texto"));
    if (!cita.isEmpty()) {
        QLabel *citada = secundario(u'“' + cita + u'”', leyenda, carta, true);
        citada->setObjectName(QStringLiteral("cita"));
        citada->setWordWrap(true);
        // Cuts a long quote at two lines: with a line spacing of 14 the limit is 30 pixels. It is
        // measured after texto() has set the font, since the spacing depends on it.
        citada->setMaximumHeight(citada->fontMetrics().lineSpacing() * 2 + 2);
        columna->addWidget(citada);
    }
    QLabel *contenido = texto(textoDe(nota, QStringLiteral("contenido")), destacado, carta);
    contenido->setObjectName(QStringLiteral("contenido"));
    contenido->setWordWrap(true);
    columna->addWidget(contenido);

    // Replies, when unfolded.
    const QList<QJsonObject> hilo = Notas::respuestas(nota);
    if (!hilo.isEmpty() && m_desplegadas.contains(id))
        columna->addWidget(respuestas(nota, carta));

    // Buttons.
    auto *botones = new QHBoxLayout;
    botones->setSpacing(10);
    if (!hilo.isEmpty()) {
        QPushButton *ver
            = enlace(hilo.size() == 1 ? tr("1 respuesta") : tr("%1 respuestas").arg(hilo.size()),
                     "respuestas", carta);
        connect(ver, &QPushButton::clicked, this, [this, id] {
            // remove() reports whether the id was there, so one click unfolds the replies and the
            // next folds them. The card can't keep this state, as the rebuild that follows
            // replaces it.
            if (!m_desplegadas.remove(id))
                m_desplegadas.insert(id);
            reconstruir();
        });
        botones->addWidget(ver);
    }
    const bool comenta = control.permisosNotas.puedeComentar;
    if (comenta) {
        QPushButton *responder = enlace(tr("Responder"), "responder", carta);
        const QString renglonId = item.renglonId;
        connect(responder, &QPushButton::clicked, this, [this, id, renglonId] {
            // Nothing is opened directly: notaAbierta is the request field for which HojasNotas
            // registers the VistaVerNota sheet, and the value names the note and its line.
            if (m_control)
                m_control->notaAbierta = NotaAbierta {id, renglonId};
        });
        botones->addWidget(responder);
    }
    botones->addStretch();
    if (!Notas::abierta(nota)) {
        const QString por
            = textoDe(nota.value(u"resuelta").toObject(), QStringLiteral("porNombre"));
        QLabel *resuelta
            = texto(tr("Resuelta por %1").arg(por.isEmpty() ? QStringLiteral("?") : por),
                    leyendaMenor, carta);
        resuelta->setObjectName(QStringLiteral("resueltaPor"));
        resuelta->setStyleSheet(QStringLiteral("color: #16a34a;"));
        botones->addWidget(resuelta);
    }
    if (comenta) {
        // The state is captured along with the item, so a click does what the button's label says:
        // shown as open, it calls resolver() with true, and shown as resolved, with false, which
        // reopens the note.
        const bool abierta = Notas::abierta(nota);
        QPushButton *cambio = enlace(abierta ? tr("Resolver") : tr("Reabrir"),
                                     abierta ? "resolver" : "reabrir", carta);
        connect(cambio, &QPushButton::clicked, this,
                [this, item, abierta] { resolver(item, abierta); });
        botones->addWidget(cambio);
    }
    columna->addLayout(botones);

    // Only the card is watched. Labels ignore a mouse press, so it travels up to the card and
    // counts as a click on it, while a button takes its own press and causes no jump.
    carta->installEventFilter(this);
    m_destinos.insert(carta, item.renglonId);
    return carta;
}

// Lists the replies under their note, indented and without buttons of their own. A click on one
// travels up to the card and goes to the note's line.
QWidget *PanelNotas::respuestas(const QJsonObject &nota, QWidget *padre)
{
    auto *bloque = new QWidget(padre);
    bloque->setObjectName(QStringLiteral("respuestasDesplegadas"));
    auto *columna = new QVBoxLayout(bloque);
    columna->setContentsMargins(10, 0, 0, 0);
    columna->setSpacing(6);
    for (const QJsonObject &respuesta : Notas::respuestas(nota)) {
        auto *entrada = new QFrame(bloque);
        entrada->setObjectName(QStringLiteral("respuesta"));
        entrada->setStyleSheet(QStringLiteral(
            "QFrame#respuesta { border: none; border-left: 2px solid rgba(128, 128, 128, 64); "
            "padding-left: 6px; }"));
        auto *pila = new QVBoxLayout(entrada);
        pila->setContentsMargins(0, 0, 0, 0);
        pila->setSpacing(1);
        auto *fila = new QHBoxLayout;
        fila->setSpacing(4);
        fila->addWidget(texto(Notas::nombre(respuesta, m_control->nombreDueno), leyendaMenor,
                              entrada, QFont::Bold));
        fila->addWidget(
            secundario(Notas::haceCuanto(Notas::fecha(respuesta), QDateTime::currentDateTimeUtc()),
                       leyendaMenor, entrada));
        fila->addStretch();
        pila->addLayout(fila);
        QLabel *contenido
            = texto(textoDe(respuesta, QStringLiteral("contenido")), leyenda, entrada);
        contenido->setWordWrap(true);
        pila->addWidget(contenido);
        columna->addWidget(entrada);
    }
    return bloque;
}

// Fills the suggestions tab: the message for an empty list, or the row that settles everything
// followed by one card per proposal.
void PanelNotas::sugerencias(const QList<ItemPropuesta> &items)
{
    if (items.isEmpty()) {
        mostrarVacio(tr("No hay sugerencias pendientes."));
        return;
    }
    // Accepting or rejecting all of them needs at least two proposals and someone who may
    // edit; the items as they are drawn now are the ones resolved.
    if (items.size() >= 2 && !m_sesion->soloLectura()) {
        auto *todas = new QWidget(m_lista->parentWidget());
        todas->setObjectName(QStringLiteral("todas"));
        auto *fila = new QHBoxLayout(todas);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(10);
        QPushButton *aceptar = enlace(tr("Aceptar todas"), "aceptarTodas", todas);
        QPushButton *rechazar = enlace(tr("Rechazar todas"), "rechazarTodas", todas);
        // Each handler keeps its own copy of the list, so the rebuilds that its edits may set off
        // don't change what resolverTodas() is walking through.
        connect(aceptar, &QPushButton::clicked, this,
                [this, items] { resolverTodas(items, true); });
        connect(rechazar, &QPushButton::clicked, this,
                [this, items] { resolverTodas(items, false); });
        fila->addWidget(aceptar);
        fila->addWidget(rechazar);
        fila->addStretch();
        m_lista->addWidget(todas);
    }
    for (const ItemPropuesta &item : items)
        m_lista->addWidget(fila(item));
}

bool PanelNotas::propia(const ItemPropuesta &item) const
{
    // Without an author and without a user alike, the note is taken for one's own.
    const QJsonValue autor = item.propuesta.value(u"autorId");
    // If just one of the two is missing the answer is no: author 7 with nobody signed in gives
    // false, and so does a signed-in user with no author. Only when both are missing is it true.
    if (!autor.isDouble() || !m_control->usuario)
        return !autor.isDouble() && !m_control->usuario;
    return autor.toInteger() == m_control->usuario->id;
}

// Builds the card of one proposal. Its buttons depend on whether the proposal can be resolved,
// whether the session is read-only and who made the proposal.
QWidget *PanelNotas::fila(const ItemPropuesta &item)
{
    QFrame *carta = marco("filaSugerencia", QStringLiteral("rgba(22, 163, 74, 15)"),
                          QStringLiteral("rgba(22, 163, 74, 64)"), m_lista->parentWidget());
    auto *columna = new QVBoxLayout(carta);
    columna->setContentsMargins(10, 10, 10, 10);
    columna->setSpacing(6);

    // Author and age.
    const QJsonValue nombre = item.propuesta.value(u"autorNombre");
    const QString autor = nombre.isString() ? nombre.toString() : QStringLiteral("?");
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(6);
    QLabel *circulo = texto(Notas::iniciales(autor), 9, carta, QFont::DemiBold);
    circulo->setObjectName(QStringLiteral("iniciales"));
    // The radius of 11px in the style below is half of this side of 22, which turns the label into
    // a circle; the two must change together.
    circulo->setFixedSize(22, 22);
    circulo->setAlignment(Qt::AlignCenter);
    circulo->setStyleSheet(
        QStringLiteral("background: #16a34a; color: white; border-radius: 11px;"));
    cabecera->addWidget(circulo);
    QLabel *quien = texto(tr("%1 sugiere").arg(autor), leyenda, carta, QFont::Bold);
    quien->setObjectName(QStringLiteral("autor"));
    cabecera->addWidget(quien);
    cabecera->addStretch();
    QLabel *edad = secundario(
        Notas::haceCuanto(Notas::fecha(item.propuesta), QDateTime::currentDateTimeUtc()),
        leyendaMenor, carta);
    edad->setObjectName(QStringLiteral("edad"));
    cabecera->addWidget(edad);
    columna->addLayout(cabecera);

    QLabel *descripcion = texto(item.descripcion(), destacado, carta);
    descripcion->setObjectName(QStringLiteral("descripcion"));
    descripcion->setWordWrap(true);
    columna->addWidget(descripcion);

    // Buttons; a proposal nothing can name offers none.
    auto *botones = new QHBoxLayout;
    botones->setSpacing(10);
    botones->addStretch();
    // Calling this with true or false returns the click handler for that answer. The handler owns
    // a copy of the item and tests the session only when clicked, so it depends on nothing from
    // this call.
    const auto resolverla = [this, item](bool aceptar) {
        return [this, item, aceptar] {
            if (m_sesion)
                m_sesion->resolverPropuesta(item.elementoId, item.propuestaId, aceptar);
        };
    };
    // Someone who may edit gets both answers. With a read-only session, the author of the proposal
    // can still withdraw it, and on other people's proposals no button appears.
    if (item.resoluble() && !m_sesion->soloLectura()) {
        QPushButton *rechazar = enlace(QStringLiteral("✕ ") + tr("Rechazar"), "rechazar", carta);
        QPushButton *aceptar = enlace(tr("Aceptar"), "aceptar", carta, QColor(22, 163, 74));
        connect(rechazar, &QPushButton::clicked, this, resolverla(false));
        connect(aceptar, &QPushButton::clicked, this, resolverla(true));
        botones->addWidget(rechazar);
        botones->addWidget(aceptar);
    } else if (item.resoluble() && propia(item)) {
        QPushButton *retirar = enlace(tr("Retirar"), "retirar", carta);
        // Withdrawing makes the same call as rejecting, with false; only the label differs.
        connect(retirar, &QPushButton::clicked, this, resolverla(false));
        botones->addWidget(retirar);
    }
    columna->addLayout(botones);

    carta->installEventFilter(this);
    // For a proposal, the element it refers to serves as the line to jump to.
    m_destinos.insert(carta, item.elementoId);
    return carta;
}

void PanelNotas::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // By the time a show event arrives the widget already counts as visible, so reconstruir() does
    // the work now instead of putting it off again. With nothing pending, the list is left as it
    // was.
    if (m_pendiente)
        reconstruir();
}

bool PanelNotas::eventFilter(QObject *objeto, QEvent *evento)
{
    // The filter acts only on a press over a card of the current list; other events and objects
    // get the default treatment. The type check is also what makes the cast below valid.
    if (evento->type() != QEvent::MouseButtonPress || !m_destinos.contains(objeto))
        return QWidget::eventFilter(objeto, evento);
    const auto *raton = static_cast<QMouseEvent *>(evento);
    if (raton->button() != Qt::LeftButton)
        return QWidget::eventFilter(objeto, evento);
    const QString renglonId = m_destinos.value(objeto);
    if (m_control && m_control->vista)
        m_control->vista->ir(renglonId);
    // The press ends here, even if there was no view to move, and isn't passed on to the card or
    // the widgets behind it.
    return true;
}
