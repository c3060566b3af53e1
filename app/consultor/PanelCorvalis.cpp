/*
 * Stacks the parts of the consultant's side panel in a column and decides which of them show. Each
 * part lives in a named slot, so it can be shown, hidden or filled without touching the column,
 * and one refresh reads the search flag, the season and the archive action again whenever any of
 * them reports a change. The archive is the exception: it floats over the column and is placed by
 * hand. Links clicked in texts inside the panel are also handled here: the text finds its panel
 * through its parents, and the panel asks `Corvalis` to go to the scene the link names.
 */
#include "PanelCorvalis.h"

#include "ArchivoCV.h"
#include "BuscarCV.h"
#include "CambiosCV.h"
#include "ControlCorvalis.h"
#include "ConversacionCV.h"
#include "EncabezadoCV.h"
#include "MemoriasCV.h"
#include "RedactarCV.h"
#include "TemporadaCV.h"
#include "VistaFichaCorvalis.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include <QAction>
#include <QEvent>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The slot comes with its layout, so callers can add a widget through `layout()` directly.
QWidget *ranura(const QString &nombre, QWidget *padre, const QMargins &margen = {})
{
    auto *vacia = new QWidget(padre);
    vacia->setObjectName(nombre);
    auto *columna = new QVBoxLayout(vacia);
    columna->setContentsMargins(margen);
    columna->setSpacing(0);
    return vacia;
}

// The season card shows while there is a season with findings or a hook to tell about.
bool conTemporada(const Corvalis &cv)
{
    const std::optional<QJsonObject> temporada = cv.temporada();
    if (!temporada)
        return false;
    // One object is enough. Entries of another kind do not count: a list holding only null shows
    // no card unless "gancho" is an object.
    for (const QJsonValue &hallazgo : temporada->value(u"hallazgos").toArray()) {
        if (hallazgo.isObject())
            return true;
    }
    return temporada->value(u"gancho").isObject();
}

// The scheme of a link as it is written: QUrl lower-cases it, and "TLESC:" is not one of ours.
QString esquemaEscrito(const QString &href)
{
    // Without a colon, or with nothing before it, there is no scheme. "TLESC:7" gives "TLESC" with
    // its capitals kept, and "7a:b" gives nothing because a scheme starts with a letter.
    const qsizetype dos = href.indexOf(u':');
    if (dos <= 0)
        return {};
    const QString esquema = href.left(dos);
    if (!esquema.at(0).isLetter())
        return {};
    for (const QChar c : esquema) {
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return {};
    }
    return esquema;
}

// The host of a link as it is written: QUrl would read "tlesc://7" as the address 0.0.0.7.
QString anfitrionEscrito(const QString &href)
{
    const qsizetype inicio = href.indexOf(u"://");
    if (inicio < 0)
        return {};
    QStringView resto = QStringView(href).mid(inicio + 3);
    const qsizetype fin = resto.indexOf(QRegularExpression(u"[/?#]"_s));
    return (fin < 0 ? resto : resto.left(fin)).toString();
}

// The href of the anchor under the last click, as the document holds it: `anchorClicked` gives
// it as a QUrl, whose scheme is already lower-cased.
class AnclaEscrita : public QObject
{
public:
    // The text owns this object, so both go together. The filter sits on the viewport because that
    // is where a text browser receives its mouse events.
    explicit AnclaEscrita(QTextBrowser &texto)
        : QObject(&texto)
        , m_texto(&texto)
    {
        texto.viewport()->installEventFilter(this);
    }

    QTextBrowser *texto() const { return m_texto; }
    // Handing the href over also clears it, so one click's href is not used twice.
    std::optional<QString> tomar() { return std::exchange(m_ancla, std::nullopt); }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::MouseButtonPress
            || evento->type() == QEvent::MouseButtonRelease) {
            // A filter sees the event before the browser handles it, so the href is already stored
            // when the release makes the browser emit `anchorClicked`. The position is in viewport
            // coordinates, as `anchorAt` expects.
            const QString ancla
                = m_texto->anchorAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
            m_ancla = ancla.isEmpty() ? std::nullopt : std::optional(ancla);
        } else if (evento->type() == QEvent::KeyPress) {
            m_ancla.reset();
        }
        // The event is only watched; the browser must still receive it to select text and follow
        // anchors.
        return false;
    }

private:
    QTextBrowser *m_texto;
    std::optional<QString> m_ancla;
};

} // namespace

PanelCorvalis::PanelCorvalis(Corvalis &cv, SesionGuion &sesion, AccionesEditor &acciones,
                             QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_sesion(&sesion)
    , m_acciones(&acciones)
{
    // The actions are registered before the first one is asked for below and before the children
    // receive `acciones`.
    ControlCorvalis::registrar(acciones);
    m_accionArchivo = &acciones.panel(ControlCorvalis::archivo);
    setObjectName(u"panelCorvalis"_s);
    setFixedWidth(ancho);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    m_encabezado = ranura(u"encabezado"_s, this);
    m_buscar = ranura(u"buscar"_s, this);
    m_temporada = ranura(u"temporada"_s, this, {12, 12, 12, 0});
    m_conversacion = ranura(u"conversacion"_s, this);
    m_cambios = ranura(u"cambios"_s, this);
    m_redactar = ranura(u"redactar"_s, this);
    columna->addWidget(m_encabezado);
    columna->addWidget(m_buscar);
    columna->addWidget(m_temporada);
    // The conversation takes the height the others leave.
    columna->addWidget(m_conversacion, 1);
    columna->addWidget(m_cambios);
    columna->addWidget(m_redactar);
    auto *conversacion = new ConversacionCV(cv, sesion, acciones, m_conversacion);
    // The timeline scrolls to the search's current match.
    conversacion->usarCoincidencias([corvalis = QPointer<Corvalis>(&cv)] {
        return corvalis ? corvalis->coincidencias() : QStringList();
    });
    m_conversacion->layout()->addWidget(conversacion);
    m_cambios->layout()->addWidget(new CambiosCV(cv, m_cambios));

    m_redactar->layout()->addWidget(new RedactarCV(cv, acciones, m_redactar));

    m_encabezado->layout()->addWidget(new EncabezadoCV(cv, acciones, m_encabezado));
    m_buscar->layout()->addWidget(new BuscarCV(cv, m_buscar));

    // This slot is left out of the column, so no layout places it: `colocarArchivo` does, and the
    // event filter tells when its content asks for another size.
    m_archivo = ranura(u"archivo"_s, this);
    m_archivo->installEventFilter(this);
    m_archivo->layout()->addWidget(new ArchivoCV(cv, acciones, m_archivo));

    connect(&cv, &Corvalis::buscandoCambiado, this, &PanelCorvalis::mostrarRanuras);
    connect(&cv, &Corvalis::cvCambiado, this, &PanelCorvalis::mostrarRanuras);
    connect(m_accionArchivo, &QAction::toggled, this, &PanelCorvalis::mostrarRanuras);
    mostrarRanuras();

    // The sheets stand over the whole window; closing one unchecks its action.
    m_hojas = new AnfitrionHojas(this);
    // The factories keep a plain pointer, so `Corvalis` must still be alive whenever a sheet is
    // built.
    Corvalis *consultor = &cv;
    m_hojas->hoja(acciones.hoja(ControlCorvalis::memorias),
                  [consultor](QWidget *padre) { return new MemoriasCV(*consultor, padre); });
    m_hojas->hoja(acciones.hoja(ControlCorvalis::ficha), [consultor](QWidget *padre) {
        return new VistaFichaCorvalis(*consultor, padre);
    });
}

PanelCorvalis::~PanelCorvalis() = default;

Corvalis *PanelCorvalis::cv() const
{
    return m_cv;
}

SesionGuion *PanelCorvalis::sesion() const
{
    return m_sesion;
}

// The archive's visibility is set before it is placed, since `colocarArchivo` leaves a hidden one
// alone.
void PanelCorvalis::mostrarRanuras()
{
    if (!m_cv)
        return;
    m_buscar->setVisible(m_cv->buscando);
    ponerTemporada();
    m_archivo->setVisible(m_accionArchivo && m_accionArchivo->isChecked());
    colocarArchivo();
}

// Keeps at most one card. The card is found again as a direct child of its slot, so the slot
// itself is the record of whether there is one, and a card already there is given the new season
// instead of being replaced.
void PanelCorvalis::ponerTemporada()
{
    const bool mostrar = conTemporada(*m_cv);
    m_temporada->setVisible(mostrar);
    auto *tarjeta = m_temporada->findChild<TemporadaCV *>(QString(), Qt::FindDirectChildrenOnly);
    if (mostrar && tarjeta) {
        tarjeta->ponerTemporada(*m_cv->temporada());
    } else if (mostrar && m_acciones) {
        tarjeta = new TemporadaCV(*m_cv, *m_cv->temporada(), *m_acciones, m_temporada);
        m_temporada->layout()->addWidget(tarjeta);
        tarjeta->show();
    } else if (tarjeta) {
        // Its action stays with the window for the next season that shows.
        tarjeta->setParent(nullptr);
        tarjeta->deleteLater();
    }
}

// If the header took 50 of a panel 600 high, a card asking for 700 would get 550 and one asking
// for 200 would get 200. In a panel shorter than the header the height is 0, not negative.
void PanelCorvalis::colocarArchivo()
{
    if (!m_archivo->isVisible())
        return;
    // As tall as its card asks, never past the bottom of the panel.
    const int alto
        = std::min(m_archivo->sizeHint().height(), std::max(0, height() - altoEncabezado));
    m_archivo->setGeometry(margenArchivo, altoEncabezado, width() - 2 * margenArchivo, alto);
    // It overlaps its siblings in the column and must stand above them.
    m_archivo->raise();
}

void PanelCorvalis::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocarArchivo();
}

// A change inside the archive's card posts a layout request to the slot; without this the slot
// would keep its old height until the panel was resized. The event is passed on.
bool PanelCorvalis::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_archivo && evento->type() == QEvent::LayoutRequest)
        colocarArchivo();
    return QWidget::eventFilter(objeto, evento);
}

void PanelCorvalis::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

void PanelCorvalis::enlace(const QString &href)
{
    if (!m_cv || esquemaEscrito(href) != u"tlesc")
        return;
    const QString anfitrion = anfitrionEscrito(href);
    const QString numero = anfitrion.isEmpty() ? QString(href).remove(u"tlesc:"_s) : anfitrion;
    if (numero.isEmpty())
        return;
    m_cv->irAEscena(numero);
}

// The search starts at the parent, so a panel passed in is not its own answer. Null comes back
// when no ancestor is a panel.
PanelCorvalis *PanelCorvalis::de(const QWidget *dentro)
{
    for (QWidget *w = dentro ? dentro->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *panel = qobject_cast<PanelCorvalis *>(w))
            return panel;
    }
    return nullptr;
}

// Call it once per text: a second call would add another connection, and each click would be
// followed twice. The panel is looked up at the click, so a text may be prepared before it is
// placed in one; outside a panel its links do nothing.
void PanelCorvalis::enlazar(QTextBrowser &texto)
{
    // The browser would otherwise try to load the link as its own document; `anchorClicked` is
    // emitted all the same.
    texto.setOpenLinks(false);
    texto.setOpenExternalLinks(false);
    auto *escrito = new AnclaEscrita(texto);
    connect(&texto, &QTextBrowser::anchorClicked, escrito, [escrito](const QUrl &url) {
        if (PanelCorvalis *panel = de(escrito->texto()))
            panel->enlace(escrito->tomar().value_or(url.toString()));
    });
}

// A label hands over the href as a string, so it needs no filter to recover the written form.
// Opening external links stays off because the label would then open them itself instead of
// emitting `linkActivated`.
void PanelCorvalis::enlazar(QLabel &texto)
{
    texto.setOpenExternalLinks(false);
    QLabel *cual = &texto;
    connect(&texto, &QLabel::linkActivated, &texto, [cual](const QString &href) {
        if (PanelCorvalis *panel = de(cual))
            panel->enlace(href);
    });
}
