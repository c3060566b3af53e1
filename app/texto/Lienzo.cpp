#include "Lienzo.h"

#include "DisposicionGuion.h"
#include "EstiloGuion.h"
#include "VistaGuion.h"

#include "modelo/NumeracionEscenas.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace EstiloGuion;

constexpr qreal pasoHoja = altoHoja + espacioEntreHojas;
constexpr qreal anchoMinimoLienzo = anchoHoja + 2 * Lienzo::margen;
const QString &prefijoPropuesta = ItemPropuesta::prefijoClave;

// Scene units are points, so a font is sized in pixels of the scene, not in screen points.
QFont enPuntos(QFont fuente)
{
    if (fuente.pointSizeF() > 0)
        fuente.setPixelSize(qRound(fuente.pointSizeF()));
    return fuente;
}

QFont negrita(QFont fuente)
{
    fuente.setBold(true);
    return enPuntos(fuente);
}

QColor colorDeTextos(const ModoPintura &modo)
{
    return modoNoche(modo) ? textoNoche() : colorTexto();
}

// Draws with the text's top-left corner at `punto`; answers the text's frame.
QRectF escribir(QPainter &pintor, const QString &texto, const QPointF &punto)
{
    const QFontMetricsF medidas(pintor.font());
    const QRectF marco(punto, QSizeF(medidas.horizontalAdvance(texto), medidas.height()));
    pintor.drawText(marco, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, texto);
    return marco;
}

// Draws with the text's top-right corner at `punto`.
QRectF escribirHastaDerecha(QPainter &pintor, const QString &texto, const QPointF &punto)
{
    const qreal ancho = QFontMetricsF(pintor.font()).horizontalAdvance(texto);
    return escribir(pintor, texto, QPointF(punto.x() - ancho, punto.y()));
}

void dibujarSombra(QPainter &pintor, const QRectF &hoja)
{
    // A soft shadow, black at 0.1, about 30 pt of blur and 10 pt below the sheet, drawn as a few
    // widening translucent layers.
    constexpr int capas = 10;
    const QRectF base = hoja.translated(0, 10);
    for (int i = capas; i >= 1; --i) {
        const qreal crecer = 30.0 * i / capas;
        QColor color(0, 0, 0);
        color.setAlphaF(0.1 / capas);
        QPainterPath camino;
        camino.addRoundedRect(base.adjusted(-crecer / 2, -crecer / 2, crecer / 2, crecer / 2),
                              crecer / 2, crecer / 2);
        pintor.fillPath(camino, color);
    }
}

void dibujarMarcador(QPainter &pintor, const QRectF &cuadro)
{
    // A filled bookmark ribbon in amber, the size of an 11-pt symbol.
    const qreal ancho = 7.5;
    const qreal izquierda = cuadro.center().x() - ancho / 2;
    const qreal arriba = cuadro.top() + 1.5;
    const qreal abajo = cuadro.bottom() - 1.5;
    QPainterPath cinta;
    cinta.moveTo(izquierda, arriba);
    cinta.lineTo(izquierda + ancho, arriba);
    cinta.lineTo(izquierda + ancho, abajo);
    cinta.lineTo(izquierda + ancho / 2, abajo - 3);
    cinta.lineTo(izquierda, abajo);
    cinta.closeSubpath();
    pintor.fillPath(cinta, QColor(245, 158, 11));
}

QFont fuenteSides()
{
    // Courier New 9 pt bold; the script font made bold (at its own size) where it is missing.
    QFont fuente = EstiloGuion::fuente();
    if (fuente.family() == QLatin1String("Courier New"))
        fuente.setPointSizeF(9);
    return negrita(fuente);
}

bool verdaderoLienzo(const QJsonObject &datos, const QString &clave)
{
    return datos.value(clave).isBool() && datos.value(clave).toBool();
}

} // namespace

Lienzo::Lienzo(VistaGuion &vista)
    : m_vista(vista)
    , m_ancho(anchoMinimoLienzo)
    , m_alto(altoHoja + 2 * margen)
{
    setZValue(-1);
    // The exposed rectangle tells which sheets to draw again.
    setFlag(ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    m_vista.scene()->addItem(this);
    // A click on the canvas must not take the caret's focus away from the text.
    m_vista.scene()->setStickyFocus(true);
    m_vista.ponerLienzo(this);
    m_vista.viewport()->installEventFilter(this);
    // The sheets follow the laid-out text until pagination reports its own count.
    DisposicionGuion *disposicion = m_vista.disposicion();
    connect(disposicion, &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this, disposicion] { ponerHojas(disposicion->pageCount()); });
    connect(&avisoModoNoche(), &AvisoModoNoche::cambiado, this, [this] { update(); });
    ponerHojas(disposicion->pageCount());
    cambiarTamano(m_ancho, m_alto);
    ajustarAncho();
}

// The scene deletes the canvas while the view is being destroyed: nothing of the view may be
// touched here (a deleted filter object leaves the viewport's filters by itself).
Lienzo::~Lienzo() = default;

void Lienzo::ponerHojas(int hojas)
{
    hojas = std::max(1, hojas);
    if (hojas == m_hojas)
        return;
    m_hojas = hojas;
    const qreal alto = 2 * margen + pasoHoja * m_hojas - espacioEntreHojas;
    if (alto != m_alto)
        cambiarTamano(m_ancho, alto);
    update();
}

void Lienzo::ponerNotasVisibles(bool visibles)
{
    if (visibles == m_notasVisibles)
        return;
    m_notasVisibles = visibles;
    ajustarAncho();
    disponer();
    update();
}

void Lienzo::ponerHayPropuestas(bool hay)
{
    if (hay == m_hayPropuestas)
        return;
    m_hayPropuestas = hay;
    ajustarAncho();
    disponer();
    update();
}

qreal Lienzo::xHoja() const
{
    qreal x = std::round((m_ancho - anchoHoja) / 2);
    if (columnaTarjetas())
        x = std::min(x, m_ancho - anchoHoja - extraTarjetas - margen);
    return std::max(x, margen);
}

qreal Lienzo::anchoHojas()
{
    return anchoMinimoLienzo;
}

void Lienzo::ajustarAncho()
{
    const qreal deseado
        = std::max(anchoVisible(), anchoMinimoLienzo + (columnaTarjetas() ? extraTarjetas : 0));
    if (std::abs(deseado - m_ancho) <= 0.5) {
        ajustarEscena(); // the visible width decides what of the canvas scrolls
        return;
    }
    cambiarTamano(deseado, m_alto);
}

qreal Lienzo::anchoVisible() const
{
    return m_vista.viewport()->width() / escala();
}

qreal Lienzo::escala() const
{
    return m_vista.transform().m11() > 0 ? m_vista.transform().m11() : 1;
}

QRectF Lienzo::areaDesplazable() const
{
    QRectF area = boundingRect().adjusted(0, -m_holguraVertical, 0, m_holguraVertical);
    // The card column keeps its room past the sheets even where the view is too narrow for it.
    // While the sheets fit across the view (to half a pixel) and the column holds no card, the
    // room is cut at the view's edge: a scroll bar under sheets that fit would lead to nothing.
    // A card there is scrolled to, and once the sheets need scrolling all of it scrolls.
    // The view's width is taken with its vertical scroll bar, shown or not: a cut that followed
    // that bar could bring the horizontal one, whose height brings or hides the vertical one
    // again, and the two would take turns for ever (a script about as tall as the window).
    const QScrollBar *barra = m_vista.verticalScrollBar();
    const int pixeles = m_vista.viewport()->width()
        - (barra->isVisibleTo(&m_vista) ? 0 : barra->sizeHint().width());
    // Half a pixel short of the view, so rounding never makes the scene wider than it.
    if (!m_hayTarjetas && (pixeles + 0.5) / escala() >= anchoMinimoLienzo)
        area.setWidth(std::min(area.width(), (pixeles - 0.5) / escala()));
    return area;
}

void Lienzo::ajustarEscena()
{
    m_vista.scene()->setSceneRect(areaDesplazable());
}

void Lienzo::ponerHayTarjetas(bool hay)
{
    if (hay == m_hayTarjetas)
        return;
    m_hayTarjetas = hay;
    // Called while drawing, when the scene's rectangle must not change.
    QMetaObject::invokeMethod(this, &Lienzo::ajustarEscena, Qt::QueuedConnection);
}

QSet<int> Lienzo::paginasConCambios() const
{
    QSet<int> paginas;
    for (const MarcaRevision &marca : marcasRevision)
        paginas.insert(static_cast<int>(marca.y / pasoHoja));
    return paginas;
}

QRectF Lienzo::boundingRect() const
{
    return QRectF(0, 0, m_ancho, m_alto);
}

void Lienzo::cambiarTamano(qreal ancho, qreal alto)
{
    prepareGeometryChange();
    m_ancho = ancho;
    m_alto = alto;
    ajustarEscena();
    disponer();
}

void Lienzo::ponerHolguraVertical(qreal holgura)
{
    if (qFuzzyCompare(holgura + 1, m_holguraVertical + 1))
        return;
    m_holguraVertical = holgura;
    ajustarEscena();
}

void Lienzo::disponer()
{
    m_vista.ponerOrigenTexto(QPointF(xHoja() + margenIzquierdo, margen + margenSuperior));
}

qreal Lienzo::arribaTexto() const
{
    return m_vista.origenTexto().y();
}

bool Lienzo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_vista.viewport() && evento->type() == QEvent::Resize)
        ajustarAncho();
    return QGraphicsObject::eventFilter(objeto, evento);
}

void Lienzo::paint(QPainter *pintor, const QStyleOptionGraphicsItem *opcion, QWidget *)
{
    pintar(*pintor, opcion->exposedRect.isEmpty() ? boundingRect() : opcion->exposedRect);
}

void Lienzo::pintar(QPainter &pintor, const QRectF &sucio)
{
    const bool imprimiendo = m_vista.modoPintura().imprimiendo;
    pintor.save();
    // 1. The zone, only where something has to be drawn again.
    if (!imprimiendo)
        pintor.fillRect(sucio, modoNoche() ? zonaNoche() : zonaDia());
    // 3. Only the sheets that meet the dirty area, grown enough for the shadow.
    const QRectF alcance = sucio.adjusted(-40, -40, 40, 40);
    for (int k = 0; k < m_hojas; ++k) {
        const QRectF hoja(xHoja(), margen + pasoHoja * k, anchoHoja, altoHoja);
        if (hoja.intersects(alcance))
            dibujarHoja(pintor, k, hoja);
    }
    // 4. The card column.
    if (!imprimiendo)
        dibujarNotas(pintor);
    pintor.restore();
}

void Lienzo::dibujarHoja(QPainter &pintor, int k, const QRectF &hoja)
{
    const bool imprimiendo = m_vista.modoPintura().imprimiendo;
    const bool noche = modoNoche(m_vista.modoPintura());
    // 1. The paper: tinted for the revision where this sheet changed, else white or night.
    if (!imprimiendo)
        dibujarSombra(pintor, hoja);
    QColor papel = noche ? hojaNoche() : QColor(Qt::white);
    if (revisionActiva && colorRevision && !noche && paginasConCambios().contains(k))
        papel = *colorRevision;
    pintor.fillRect(hoja, papel);
    // 2. The outline.
    if (!imprimiendo) {
        pintor.setPen(QPen(QColor(0, 0, 0, qRound(255 * 0.08)), 0));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRect(hoja.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    // 3. Watermark.
    std::optional<QString> marca;
    if (sides)
        marca = sides->marca;
    else if (datosConfiguracion.value(u"marca_agua_texto").isString()
             && verdaderoLienzo(datosConfiguracion, QStringLiteral("marca_agua_activa")))
        marca = datosConfiguracion.value(u"marca_agua_texto").toString();
    if (marca && m_dibujoHoja)
        m_dibujoHoja->marcaAgua(pintor, *marca, hoja, noche);
    // 4. Scene-group bands.
    if (!imprimiendo && m_dibujoHoja)
        m_dibujoHoja->grupos(pintor, tramosGrupos, arribaTexto(), hoja);
    // 5. Scene numbers and bookmarks.
    dibujarEscenas(pintor, hoja);
    // 6. Header and footer, or the sides header.
    dibujarEncabezado(pintor, k, hoja);
    // 7. Revision asterisks.
    dibujarAsteriscos(pintor, hoja);
}

void Lienzo::dibujarEncabezado(QPainter &pintor, int k, const QRectF &hoja)
{
    if (sides) {
        pintor.setPen(colorDeTextos(m_vista.modoPintura()));
        pintor.setFont(fuenteSides());
        escribir(pintor, sides->encabezado, hoja.topLeft() + QPointF(margenIzquierdo, 30));
        const QJsonValue numero = datosConfiguracion.value(u"mostrar_numero_pagina");
        if (numero.isBool() && !numero.toBool())
            return;
        pintor.setFont(enPuntos(fuente()));
        escribirHastaDerecha(pintor, QString::number(k + 1) + u'.',
                             QPointF(hoja.left() + 583, hoja.top() + 27));
        return;
    }
    if (!m_dibujoHoja)
        return;
    DatosDocumento datos = m_datos ? m_datos->documento() : DatosDocumento();
    if (colorRevision && paginasConCambios().contains(k))
        datos.revision = encabezadoRevision;
    m_dibujoHoja->encabezados(pintor, k, datosConfiguracion, datos, hoja,
                              modoNoche(m_vista.modoPintura()));
}

void Lienzo::dibujarAsteriscos(QPainter &pintor, const QRectF &hoja)
{
    const bool imprimiendo = m_vista.modoPintura().imprimiendo;
    // Only this sheet's asterisks are drawn again, so only they leave the click list.
    if (!imprimiendo)
        asteriscos.removeIf([&](const Asterisco &a) { return a.marco.intersects(hoja); });
    pintor.setFont(enPuntos(fuente()));
    pintor.setPen(colorDeTextos(m_vista.modoPintura()));
    const qreal arriba = arribaTexto();
    for (const MarcaRevision &marca : marcasRevision) {
        const qreal y = marca.y + arriba;
        if (y < hoja.top() || y >= hoja.bottom())
            continue;
        const QRectF marco
            = escribirHastaDerecha(pintor, QStringLiteral("*"), QPointF(hoja.right() - 36, y));
        if (!imprimiendo)
            asteriscos.append({marca, marco});
    }
}

void Lienzo::dibujarEscenas(QPainter &pintor, const QRectF &hoja)
{
    const bool imprimiendo = m_vista.modoPintura().imprimiendo;
    // A printed sheet leaves the click lists of the screen alone.
    if (!imprimiendo)
        marcadores.removeIf([&](const Marcador &m) { return m.marco.intersects(hoja); });
    pintor.setFont(negrita(fuente()));
    pintor.setPen(colorDeTextos(m_vista.modoPintura()));
    const qreal arriba = arribaTexto();
    const bool izquierda = configuracion.posicionNumeros != QLatin1String("derecha");
    const bool derecha = configuracion.posicionNumeros != QLatin1String("izquierda");
    const QList<Paginacion::Escena> &escenas = m_vista.escenas();
    // A heading without a number shows what the headings before and after it give it, so the
    // numbers are worked out over every scene, not only those on this sheet.
    QStringList numeros;
    if (configuracion.mostrarNumeros) {
        const QHash<QString, QString> propios
            = m_datos ? m_datos->numerosEscenas() : QHash<QString, QString>();
        QList<std::optional<QString>> lista;
        lista.reserve(escenas.size());
        for (const Paginacion::Escena &escena : escenas) {
            const auto propio = propios.constFind(escena.id);
            lista.append(propio != propios.cend() ? std::optional<QString>(*propio) : std::nullopt);
        }
        numeros = NumeracionEscenas::mostrados(lista);
    }
    for (qsizetype i = 0; i < escenas.size(); ++i) {
        const Paginacion::Escena &escena = escenas.at(i);
        const qreal y = escena.y + arriba;
        if (y < hoja.top() || y >= hoja.bottom())
            continue;
        const DatosEscena datos = m_datos ? m_datos->escena(escena.id) : DatosEscena();
        if (configuracion.mostrarNumeros) {
            const QString &etiqueta = numeros.at(i);
            if (izquierda)
                escribir(pintor, etiqueta, QPointF(hoja.left() + 43.2, y));
            if (derecha)
                escribirHastaDerecha(pintor, etiqueta, QPointF(hoja.right() - 43.2, y));
        }
        if (datos.marcador && !imprimiendo) {
            const QRectF cuadro(hoja.right() - 10.8 - 14, y, 14, 14);
            dibujarMarcador(pintor, cuadro);
            marcadores.append({escena.id, cuadro});
        }
    }
}

void Lienzo::dibujarNotas(QPainter &pintor)
{
    // 1. The cards are laid out anew on every drawing.
    tarjetas.clear();
    if (ocultarNotas) {
        ponerHayTarjetas(false);
        return;
    }
    const qreal arriba = arribaTexto();
    const QHash<QString, qreal> &posiciones = m_vista.posiciones();

    // 2. Open notes, numbered per line, on lines that have a place.
    struct ItemNota
    {
        QString renglonId;
        QJsonObject nota;
        qreal y;
        int k;
    };
    QList<ItemNota> itemsNotas;
    if (m_datos) {
        for (const NotasDeRenglon &renglon : m_datos->notas()) {
            const auto posicion = posiciones.constFind(renglon.renglonId);
            int k = 0;
            for (const QJsonObject &nota : renglon.notas) {
                if (nota.value(u"resuelta").isObject())
                    continue;
                if (posicion != posiciones.constEnd())
                    itemsNotas.append({renglon.renglonId, nota, *posicion + arriba, k});
                ++k;
            }
        }
    }
    // 3. Proposals with a place.
    QList<QPair<ItemPropuesta, qreal>> itemsPropuestas;
    if (m_datos) {
        for (const ItemPropuesta &propuesta : m_datos->propuestas()) {
            const QString clave = propuesta.propuestaId.value_or(propuesta.elementoId);
            const auto posicion = posiciones.constFind(clave);
            if (posicion != posiciones.constEnd())
                itemsPropuestas.append({propuesta, *posicion + arriba});
        }
    }

    // 4-5. One column of cards, sorted by y, each below the one before.
    struct ItemTarjeta
    {
        qreal y;
        QString renglonId;
        QString notaId;
        std::function<QRectF(const QPointF &)> dibujar;
        bool sinAccion = false;
    };
    QList<ItemTarjeta> cartas;
    DibujoTarjetas *dibujo = m_dibujoTarjetas;
    if (m_notasVisibles && dibujo) {
        for (const ItemNota &item : itemsNotas) {
            cartas.append({item.y, item.renglonId, item.nota.value(u"id").toString(),
                           [&, nota = item.nota](const QPointF &en) {
                               return dibujo->tarjeta(pintor, nota, en);
                           }});
        }
    }
    if (dibujo) {
        for (const auto &[propuesta, y] : itemsPropuestas) {
            cartas.append({y, propuesta.elementoId, propuesta.clave(),
                           [&, propuesta](const QPointF &en) {
                               return dibujo->tarjetaPropuesta(pintor, propuesta, en);
                           },
                           !propuesta.resoluble()});
        }
    }
    std::stable_sort(cartas.begin(), cartas.end(),
                     [](const ItemTarjeta &a, const ItemTarjeta &b) { return a.y < b.y; });
    const qreal x = xHoja() + anchoHoja + 12;
    std::optional<qreal> fondoAnterior;
    for (const ItemTarjeta &carta : cartas) {
        const qreal y = fondoAnterior ? std::max(carta.y, *fondoAnterior + huecoTarjetas) : carta.y;
        pintor.save();
        const QRectF marco = carta.dibujar(QPointF(x, y));
        pintor.restore();
        tarjetas.append({carta.renglonId, carta.notaId, marco, carta.sinAccion});
        fondoAnterior = marco.bottom();
    }
    ponerHayTarjetas(!cartas.isEmpty());

    // 6. Without cards, a small icon per open note, stacked 12 pt per note of the line.
    if (m_notasVisibles || !dibujo)
        return;
    for (const ItemNota &item : itemsNotas) {
        const QRectF marco(xHoja() + anchoHoja - 25.2 - 10.5, item.y + 12 * item.k, 10.5, 10.5);
        pintor.save();
        dibujo->icono(pintor, marco);
        pintor.restore();
        tarjetas.append({item.renglonId, item.nota.value(u"id").toString(), marco});
    }
}

std::unique_ptr<QMenu> Lienzo::menuEn(const QPointF &punto)
{
    // 1. An asterisk: clearing the revision of its line.
    for (const Asterisco &asterisco : std::as_const(asteriscos)) {
        if (!asterisco.marco.adjusted(-4, -3, 4, 3).contains(punto))
            continue;
        if (!isSignalConnected(QMetaMethod::fromSignal(&Lienzo::limpiarRevisionPedida)))
            break;
        auto menu = std::make_unique<QMenu>();
        const MarcaRevision marca = asterisco.marca;
        connect(menu->addAction(tr("Limpiar revisión en la línea")), &QAction::triggered, this,
                [this, marca] { Q_EMIT limpiarRevisionPedida(marca); });
        return menu;
    }
    // 2. A proposal card: its menu.
    for (const Tarjeta &tarjeta : std::as_const(tarjetas)) {
        if (!tarjeta.marco.adjusted(-2, -2, 2, 2).contains(punto))
            continue;
        if (!tarjeta.notaId.startsWith(prefijoPropuesta) || tarjeta.sinAccion)
            return nullptr;
        const QString resto = tarjeta.notaId.mid(prefijoPropuesta.size());
        const std::optional<QString> propuestaId
            = resto.isEmpty() ? std::nullopt : std::optional<QString>(resto);
        return m_datos ? m_datos->menuPropuesta(tarjeta.renglonId, propuestaId)
                       : std::make_unique<QMenu>();
    }
    // 3. A bookmark: removing it.
    for (const Marcador &marcador : std::as_const(marcadores)) {
        if (!marcador.marco.adjusted(-4, -4, 4, 4).contains(punto))
            continue;
        auto menu = std::make_unique<QMenu>();
        const QString id = marcador.id;
        connect(menu->addAction(tr("Eliminar marcador")), &QAction::triggered, this,
                [this, id] { Q_EMIT quitarMarcadorPedido(id); });
        return menu;
    }
    return nullptr;
}

void Lienzo::mousePressEvent(QGraphicsSceneMouseEvent *evento)
{
    const QPointF punto = evento->pos();
    evento->accept();
    if (std::unique_ptr<QMenu> propio = menuEn(punto)) {
        // Closing the menu deletes it.
        QMenu *menu = propio.release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(evento->screenPos());
        return;
    }
    // A note card or icon opens its thread; a proposal card that offers nothing stays quiet.
    for (const Tarjeta &tarjeta : std::as_const(tarjetas)) {
        if (!tarjeta.marco.adjusted(-2, -2, 2, 2).contains(punto))
            continue;
        if (!tarjeta.notaId.startsWith(prefijoPropuesta))
            Q_EMIT notaElegida(tarjeta.notaId, tarjeta.renglonId);
        return;
    }
    // A click on an asterisk without a clearing action falls through to the text, as any other.
    m_vista.setFocus(Qt::MouseFocusReason);
}
