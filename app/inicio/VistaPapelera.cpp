/*
 * Shows one of the two trashes as a column of widgets that is thrown away and rebuilt on every
 * change. The library holds the data: its signals lead to `redibujar`, which reads the list
 * through `mostrada` and makes one `fila` per script. Buttons call back into the view, which
 * passes the operation to the library, after a confirmation when something is deleted. No button
 * changes the rows directly; they change when the library signals.
 */
#include "VistaPapelera.h"

#include "almacen/Biblioteca.h"
#include "almacen/TituloGuion.h"
#include "inicio/BotonVaciar.h"
#include "inicio/LetraInicio.h"
#include "inicio/Poster.h"
#include "inicio/TiposInicio.h"
#include "inicio/Vacio.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A trashed script's poster, 30 by 45 with corners of 3: the service's image or a local photo.
class MiniaturaPapelera : public QWidget
{
public:
    explicit MiniaturaPapelera(const Poster::Fuente &fuente, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_poster(new Poster(this))
    {
        setObjectName(u"miniatura"_s);
        setFixedSize(30, 45);
        // Connected before `cargar`, so a change announced during the load itself also repaints
        // the thumbnail.
        connect(m_poster, &Poster::cambiada, this, qOverload<>(&QWidget::update));
        m_poster->cargar(fuente);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath borde;
        borde.addRoundedRect(QRectF(rect()), 3, 3);
        // The clip rounds whatever the poster paints, since the image itself is rectangular.
        pintor.setClipPath(borde);
        Poster::pintar(pintor, QRectF(rect()), m_poster->imagen(), QString(), QString(), true,
                       false);
    }

private:
    Poster *m_poster;
};

// One row of the list, with its divider along the bottom (the last row has one too).
class FilaPapelera : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        QColor linea = palette().color(QPalette::WindowText);
        // A tenth of the text colour, so the divider shows on light and dark palettes alike.
        linea.setAlphaF(0.1f);
        pintor.fillRect(QRectF(0, height() - 1, width(), 1), linea);
    }
};

// The rounded panel the rows sit on.
class TarjetaPapelera : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the one-pixel outline, which is centred on its path,
        // covers whole pixels and is not cut at the widget's edge.
        const QRectF marco = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forma;
        forma.addRoundedRect(marco, 16, 16);
        pintor.fillPath(forma, Marca::tarjeta(palette()));
        pintor.setPen(QPen(QColor(0, 0, 0, 13), 1));
        pintor.drawPath(forma);
    }
};

QLabel *etiqueta(const QString &nombre, const QString &texto, const QFont &letra,
                 bool secundaria = false)
{
    auto *label = new QLabel(texto);
    label->setObjectName(nombre);
    label->setFont(letra);
    // Titles are free text: without this, a QLabel would render one that looks like HTML as
    // markup.
    label->setTextFormat(Qt::PlainText);
    if (secundaria)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

VistaPapelera::VistaPapelera(Biblioteca &biblioteca, bool web, QWidget *parent)
    : QWidget(parent)
    , m_biblioteca(biblioteca)
    , m_web(web)
    , m_pila(new QVBoxLayout(this))
{
    setObjectName(u"vistaPapelera"_s);
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(0);
    // The braced list needs a single pointer type, so a signal with other parameters has to be
    // connected on its own. Several signals in a row mean several full rebuilds.
    for (auto senal : {&Biblioteca::papeleraWebCambiada, &Biblioteca::papeleraMacCambiada,
                       &Biblioteca::papeleraWebCargadaCambiada, &Biblioteca::avisoPapeleraCambiado,
                       &Biblioteca::postersLocalesCambiados})
        connect(&biblioteca, senal, this, &VistaPapelera::redibujar);
    // The first content is built from what the library holds now; loading waits until the view is
    // shown.
    redibujar();
}

QString VistaPapelera::textoCuenta(qsizetype cantidad)
{
    if (cantidad == 1)
        return tr("1 guion.");
    return tr("%1 guiones.").arg(cantidad);
}

QString VistaPapelera::textoDias(int dias)
{
    if (dias == 1)
        return tr("Se borra mañana");
    return tr("Se borra en %1 días").arg(dias);
}

void VistaPapelera::setWeb(bool web)
{
    if (web == m_web)
        return;
    m_web = web;
    // The other trash has not been asked for yet. A visible view asks for it just below, a hidden
    // one at its next `showEvent`.
    m_pedida = false;
    redibujar();
    if (isVisible())
        cargar();
}

void VistaPapelera::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The home moves this view into each column it draws: only the first showing asks.
    if (!m_pedida)
        cargar();
}

QList<ElementoPapelera> VistaPapelera::mostrada() const
{
    return m_web ? m_biblioteca.papeleraWeb() : m_biblioteca.papeleraMac();
}

void VistaPapelera::cargar()
{
    // Set before the call, so a show event that arrives while the library is loading does not ask
    // a second time.
    m_pedida = true;
    if (m_web)
        m_biblioteca.cargarPapeleraWeb();
    else
        m_biblioteca.cargar();
}

void VistaPapelera::redibujar()
{
    // Later, not now: the change may come from a click on a button of the old content.
    if (m_contenido) {
        // `deleteLater` leaves the old content alive until control returns to the event loop, so
        // it is hidden and taken out of the layout at once to keep it from showing beside the new
        // one.
        m_contenido->hide();
        m_pila->removeWidget(m_contenido);
        m_contenido->deleteLater();
    }
    auto *contenido = new QWidget;
    contenido->setObjectName(u"contenido"_s);
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(16);

    const QList<ElementoPapelera> elementos = mostrada();
    // The count and the emptying button depend on the list alone, so they also appear above the
    // progress bar or a notice when the library already holds scripts.
    if (!elementos.isEmpty()) {
        auto *cabecera = new QHBoxLayout;
        cabecera->addWidget(
            etiqueta(u"cuenta"_s, textoCuenta(elementos.size()), letraInicio(13), true));
        cabecera->addStretch();
        cabecera->addWidget(new BotonVaciar([this] { vaciar(); }));
        columna->addLayout(cabecera);
    }

    // The order of the cases matters. For the service's trash, not loaded yet comes first, because
    // an empty list would otherwise read as an empty trash; then a notice, which takes the place
    // of the rows; then the empty message. This computer's trash skips the first two.
    if (m_web && !m_biblioteca.papeleraWebCargada()) {
        auto *espera = new QWidget;
        espera->setObjectName(u"cargando"_s);
        auto *margen = new QVBoxLayout(espera);
        margen->setContentsMargins(60, 60, 60, 60);
        auto *rueda = new QProgressBar;
        // Equal minimum and maximum turn the bar into a busy indicator without a percentage.
        rueda->setRange(0, 0);
        rueda->setTextVisible(false);
        margen->addWidget(rueda);
        columna->addWidget(espera);
    } else if (const auto aviso = m_biblioteca.avisoPapelera(); m_web && aviso) {
        columna->addWidget(new Vacio(*aviso));
    } else if (elementos.isEmpty()) {
        columna->addWidget(new Vacio(tr("La papelera está vacía.")));
    } else {
        auto *tarjeta = new TarjetaPapelera;
        tarjeta->setObjectName(u"lista"_s);
        auto *filas = new QVBoxLayout(tarjeta);
        filas->setContentsMargins(0, 0, 0, 0);
        filas->setSpacing(0);
        for (const ElementoPapelera &elemento : elementos)
            filas->addWidget(fila(elemento));
        columna->addWidget(tarjeta);
    }
    m_pila->addWidget(contenido);
    // Remembered so that the next redraw can retire it. Being a QPointer, it turns null if the
    // widget is destroyed some other way.
    m_contenido = contenido;
}

QWidget *VistaPapelera::fila(const ElementoPapelera &elemento)
{
    auto *fila = new FilaPapelera;
    fila->setObjectName(u"fila"_s);
    fila->setProperty("id", elemento.id);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(18, 14, 18, 14);
    linea->setSpacing(14);

    const Biblioteca::Posters postersLocales = m_biblioteca.postersLocales();
    // The service's image wins over a local photo, which is looked up by the script's id. An image
    // that is present but empty counts as none.
    if (elemento.imagen && !elemento.imagen->isEmpty()) {
        linea->addWidget(new MiniaturaPapelera({std::nullopt, *elemento.imagen, std::nullopt}));
    } else if (postersLocales.contains(elemento.id)) {
        linea->addWidget(
            new MiniaturaPapelera({std::nullopt, std::nullopt, postersLocales.value(elemento.id)}));
    } else {
        auto *simbolo = new QLabel;
        simbolo->setObjectName(u"simbolo"_s);
        simbolo->setProperty("simbolo", u"doc.text"_s);
        // As wide as a thumbnail, so the titles line up in rows with and without a poster.
        simbolo->setFixedWidth(30);
        simbolo->setAlignment(Qt::AlignCenter);
        simbolo->setPixmap(Iconos::icono(u"doc.text"_s, palette().color(QPalette::PlaceholderText))
                               .pixmap(20, 20));
        linea->addWidget(simbolo);
    }

    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(etiqueta(u"titulo"_s, TituloGuion::texto(elemento.titulo),
                               letraInicio(14, QFont::DemiBold)));
    textos->addWidget(
        etiqueta(u"dias"_s, textoDias(elemento.diasRestantes), letraInicio(12), true));
    linea->addLayout(textos);
    linea->addStretch();

    auto *restaurar = new QPushButton(tr("Restaurar"));
    restaurar->setObjectName(u"restaurar"_s);
    // The script is captured by copy because the list the row was built from is gone once
    // `redibujar` returns. `this->` is needed since the local button has the same name as the
    // method.
    connect(restaurar, &QPushButton::clicked, this,
            [this, elemento] { this->restaurar(elemento); });
    linea->addWidget(restaurar);
    auto *eliminar = new QPushButton(tr("Eliminar definitivamente"));
    eliminar->setObjectName(u"eliminar"_s);
    QPalette rojo = eliminar->palette();
    rojo.setColor(QPalette::ButtonText, QColor(215, 0, 21));
    eliminar->setPalette(rojo);
    connect(eliminar, &QPushButton::clicked, this, [this, elemento] { this->eliminar(elemento); });
    linea->addWidget(eliminar);
    return fila;
}

void VistaPapelera::vaciar()
{
    // Counted before asking, so the question names the number of scripts held at the moment of the
    // click.
    const qsizetype cantidad = mostrada().size();
    const QString titulo = cantidad == 1 ? tr("¿Vaciar la papelera?")
                                         : tr("¿Vaciar la papelera (%1 guiones)?").arg(cantidad);
    const QString mensaje = m_web ? tr("Se borran para siempre. No se puede deshacer.")
                                  : tr("Los archivos se van a la Papelera.");
    // Copied to locals because this view may no longer exist when `confirmar` returns; after it,
    // no member may be touched. The copy of `web` also keeps the answer tied to the trash the
    // question was about.
    const bool web = m_web;
    Biblioteca &biblioteca = m_biblioteca;
    // The alert waits in a loop of its own, where the home may redraw without this view.
    if (!Escritorio::actual().confirmar(titulo, mensaje, tr("Vaciar")))
        return;
    biblioteca.vaciarPapelera(web);
}

// Runs without a question, as restoring loses nothing. The script is taken by value because a
// redraw during the call can retire the button whose lambda holds the other copy.
void VistaPapelera::restaurar(ElementoPapelera elemento)
{
    m_biblioteca.restaurar(elemento);
}

void VistaPapelera::eliminar(ElementoPapelera elemento)
{
    // The title as stored, even an empty one: the row says "Sin título", the question does not.
    const QString titulo = tr("¿Eliminar «%1» para siempre?").arg(elemento.titulo);
    const QString mensaje
        = m_web ? tr("No se puede deshacer.") : tr("El archivo se va a la Papelera.");
    // As in `vaciar`, the library is reached through a local once the question has been answered.
    // `elemento` is a parameter by value, so it also outlives the row and the view.
    Biblioteca &biblioteca = m_biblioteca;
    if (!Escritorio::actual().confirmar(titulo, mensaje, tr("Eliminar")))
        return;
    biblioteca.eliminar(elemento);
}
