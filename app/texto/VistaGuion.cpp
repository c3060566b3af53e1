#include "VistaGuion.h"

#include "DisposicionGuion.h"
#include "EstiloGuion.h"
#include "FormatoTramos.h"
#include "LecturaRenglones.h"
#include "Lienzo.h"
#include "PalabrasEnteras.h"
#include "TextoGuion.h"
#include "sesion/ConfiguracionGuion.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

namespace {

using namespace EstiloGuion;

// Gap of the scene around the sheets, and where the text column starts on the first sheet.
constexpr qreal margenEscena = 32;
constexpr qreal pasoHojaVista = altoHoja + espacioEntreHojas;

QTextLayout::FormatRange tramo(int inicio, int largo, const QTextCharFormat &formato)
{
    QTextLayout::FormatRange rango;
    rango.start = inicio;
    rango.length = largo;
    rango.format = formato;
    return rango;
}

QColor colorDe(const QTextCharFormat &formato)
{
    return formato.hasProperty(QTextFormat::ForegroundBrush) ? formato.foreground().color()
                                                             : colorTexto();
}

} // namespace

VistaGuion::VistaGuion(QWidget *padre)
    : QGraphicsView(padre)
    , m_documento(new QTextDocument(this))
    , m_disposicion(new DisposicionGuion(m_documento))
    , m_desplazamiento(new QVariantAnimation(this))
    , m_paginacion(new Paginacion(*this))
{
    // Undo belongs to the script session; the text keeps no history of its own.
    m_documento->setUndoRedoEnabled(false);
    m_documento->setUseDesignMetrics(true);
    m_documento->setDocumentMargin(0);
    m_documento->setTextWidth(anchoColumna);
    m_documento->setDefaultFont(fuente());
    m_documento->setDocumentLayout(m_disposicion);
    m_disposicion->ponerDecorador(
        [this](const QTextBlock &bloque) { return parrafoMostrado(bloque); });
    m_disposicion->ponerHuecosSeleccion([this] {
        QList<QPair<int, int>> huecos;
        for (const QTextCursor &hueco : huecosVigentes())
            huecos.append({hueco.selectionStart(), hueco.selectionEnd()});
        return huecos;
    });

    setScene(new QGraphicsScene(this));
    m_texto = new TextoGuion(*this);
    scene()->addItem(m_texto);
    instalarSugerencias();
    m_texto->setPos(margenEscena + margenIzquierdo, margenEscena + margenSuperior);
    connect(m_disposicion, &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &VistaGuion::ajustarEscena);
    ajustarEscena();
    conocerTexto();
    connect(m_documento, &QTextDocument::contentsChange, this, &VistaGuion::anotarCambio);
    connect(m_documento, &QTextDocument::contentsChange, this, [this] {
        if (!m_mostrando)
            m_mostrados.reset();
    });

    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Scrolling by hand lets the caret go out of view; the next edit brings it back.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        m_siguiendoCursor = false;
        m_anclaVista.reset();
    });
    connect(this, &VistaGuion::paginado, this, [this] {
        volverAlAncla();
        asegurarCursorVisible();
    });
    m_desplazamiento->setDuration(250);
    connect(m_desplazamiento, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &valor) { verticalScrollBar()->setValue(valor.toInt()); });
    ponerZoom(1);
}

VistaGuion::~VistaGuion()
{
    // The viewport outlives this body and still sends events while the base classes take it
    // down; the canvas's filter must not see them through a view that is no longer whole.
    if (m_lienzo)
        viewport()->removeEventFilter(m_lienzo);
    // The popup goes with the text item that holds it.
    m_objetoCaja = nullptr;
    m_caja = nullptr;
    // The text item and its control go before the document they show.
    delete m_texto;
}

QTextDocument *VistaGuion::documento() const
{
    return m_documento;
}

DisposicionGuion *VistaGuion::disposicion() const
{
    return m_disposicion;
}

QTextCursor VistaGuion::cursor() const
{
    return m_texto->textCursor();
}

void VistaGuion::ponerCursor(const QTextCursor &cursor)
{
    m_texto->setTextCursor(cursor);
    seleccionCambiada(true);
}

void VistaGuion::ponerEditable(bool editable)
{
    m_editable = editable;
}

void VistaGuion::ponerZoom(qreal zoom)
{
    m_zoom = std::clamp(zoom, 0.15, 2.5);
    m_anclaVista.reset();
    const qreal aumento = m_zoom * 96.0 / 72.0;
    setTransform(QTransform::fromScale(aumento, aumento));
    if (m_lienzo)
        m_lienzo->ajustarAncho();
}

int VistaGuion::anchoHojasEnteras() const
{
    // The vertical scroll bar is counted even while it hides: a script of one page is taller
    // than most windows, and the view's width should not change as a script grows.
    const qreal hojas = Lienzo::anchoHojas() * transform().m11();
    return int(std::ceil(hojas)) + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

void VistaGuion::ponerLienzo(Lienzo *lienzo)
{
    m_lienzo = lienzo;
    ajustarEscena();
    viewport()->update();
}

Lienzo *VistaGuion::lienzo() const
{
    return m_lienzo;
}

QPointF VistaGuion::origenTexto() const
{
    return m_texto->pos();
}

void VistaGuion::ponerOrigenTexto(const QPointF &origen)
{
    m_texto->setPos(origen);
}

void VistaGuion::ponerConfiguracion(const ConfiguracionGuion &configuracion)
{
    textoMas = configuracion.textoMas;
    textoContd = configuracion.textoContd;
}

void VistaGuion::ajustarEscena()
{
    if (m_lienzo)
        return; // the canvas sizes the scene
    const int hojas = m_disposicion->pageCount();
    scene()->setSceneRect(0, 0, anchoHoja + 2 * margenEscena,
                          2 * margenEscena + hojas * pasoHojaVista - espacioEntreHojas);
}

void VistaGuion::drawBackground(QPainter *pintor, const QRectF &area)
{
    // Until the page canvas stands behind the text, the view draws plain sheets itself.
    const bool imprimiendo = m_modoPintura.imprimiendo;
    const bool noche = modoNoche(m_modoPintura);
    pintor->fillRect(area, noche ? zonaNoche() : zonaDia());
    if (m_lienzo)
        return;
    const int hojas = m_disposicion->pageCount();
    for (int k = 0; k < hojas; ++k) {
        const QRectF hoja(margenEscena, margenEscena + k * pasoHojaVista, anchoHoja, altoHoja);
        if (!hoja.intersects(area))
            continue;
        pintor->fillRect(hoja, noche || imprimiendo ? hojaNoche() : Qt::white);
        if (imprimiendo)
            continue;
        pintor->setPen(QPen(QColor(0, 0, 0, 20), 0));
        pintor->drawRect(hoja.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

void VistaGuion::focusInEvent(QFocusEvent *evento)
{
    QGraphicsView::focusInEvent(evento);
    scene()->setFocusItem(m_texto);
}

// The band over the caret's paragraph shows only while the view has the focus of the active
// window.
void VistaGuion::focusOutEvent(QFocusEvent *evento)
{
    QGraphicsView::focusOutEvent(evento);
    m_texto->update();
}

void VistaGuion::changeEvent(QEvent *evento)
{
    QGraphicsView::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange)
        m_texto->update();
}

QList<Renglon> VistaGuion::leerRenglones(const QList<Renglon> &anteriores)
{
    // Taken out while reading: the ids written into paragraphs are changes of the text too.
    std::optional<LecturaRenglones::Lectura> previa = std::exchange(m_lectura, std::nullopt);
    std::optional<QList<Renglon>> leidas;
    if (previa && previa->valida && nuevasSinId.isEmpty()) {
        // The paragraphs from the first to the last one a change went through since.
        int desde = -1;
        int hasta = 0;
        for (qsizetype k = 0; k < m_conocidas.size(); ++k) {
            if (!m_conocidas.at(k).cambiada)
                continue;
            if (desde < 0)
                desde = int(k);
            hasta = int(k) + 1;
        }
        desde = std::max(desde, 0);
        hasta = std::max(hasta, desde);
        leidas = LecturaRenglones::leerCambiados(*m_documento, anteriores, *previa, desde, hasta,
                                                 autorSugerencias);
    }
    if (leidas) {
        m_lectura = std::move(previa);
    } else {
        leidas = LecturaRenglones::leer(*m_documento, anteriores, autorSugerencias, nuevasSinId);
        m_lectura = LecturaRenglones::lecturaDe(*leidas);
    }
    for (LineaConocida &linea : m_conocidas)
        linea.cambiada = false;
    m_mostrados = leidas;
    // A reading to go on from holds no proposals.
    m_mostradosConNuevas
        = !m_lectura && std::any_of(leidas->cbegin(), leidas->cend(), [](const Renglon &renglon) {
              return renglon.resto.contains(QStringLiteral("propuestasNuevas"));
          });
    return *leidas;
}

void VistaGuion::alternarFormato(const QString &propiedad)
{
    FormatoTramos::alternar(*this, propiedad);
}

void VistaGuion::aplicarFormato(const QString &propiedad, const std::optional<QString> &valor)
{
    FormatoTramos::aplicar(*this, propiedad, valor);
}

void VistaGuion::limpiarFormato()
{
    FormatoTramos::limpiar(*this);
}

void VistaGuion::programarPaginacion()
{
    m_paginacion->programar();
}

int VistaGuion::repaginar()
{
    return m_paginacion->repaginar();
}

bool VistaGuion::paginasEnOrden() const
{
    return m_paginacion->enOrden();
}

void VistaGuion::correrCortes(int inicio, int largo, const std::optional<QString> &reemplazo)
{
    m_paginacion->correrCortes(inicio, largo, reemplazo);
}

QTextBlock VistaGuion::bloqueDe(const QString &id) const
{
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        if (textoDe(bloque.blockFormat(), renglonId) == id)
            return bloque;
    }
    return {};
}

std::optional<VistaGuion::FinalVacio> VistaGuion::finalVacio() const
{
    const QTextBlock ultimo = m_documento->lastBlock();
    if (ultimo.length() > 1)
        return std::nullopt;
    const QString id = textoDe(ultimo.blockFormat(), renglonId);
    if (id.isEmpty())
        return std::nullopt;
    return FinalVacio {id, textoDe(ultimo.blockFormat(), renglonTipo)};
}

QList<QTextLayout::FormatRange> VistaGuion::parrafoMostrado(const QTextBlock &bloque) const
{
    const QTextBlockFormat formato = bloque.blockFormat();
    const QString tipo = textoDe(formato, renglonTipo);
    if (tipo.isEmpty())
        return {};
    const bool esOmitida = verdadero(formato, omitida);
    const bool capitales = mayusculas().contains(tipo);
    const bool noche = modoNoche(m_modoPintura);
    const bool atenuar = m_atenuarEnfoque.has_value();
    const QList<Desglose::Marca> marcas
        = !m_modoPintura.imprimiendo || m_modoPintura.conSubrayadoDesglose
        ? marcasDe(bloque)
        : QList<Desglose::Marca>();
    const bool conMarcas = !marcas.isEmpty();
    const bool conSugerencias = m_sugerencias != nullptr;
    const bool conOrtografia = m_ortografia != nullptr && !m_modoPintura.imprimiendo && !esOmitida
        && !m_ocultos.contains(bloque.position());
    if (!esOmitida && !capitales && !noche && !atenuar && !conMarcas && !conSugerencias
        && !conOrtografia)
        return {};

    const int inicio = bloque.position();
    QList<QTextLayout::FormatRange> formatos;
    if (esOmitida) {
        // The heading keeps its row; its label is drawn beside the text.
        QTextCharFormat invisible;
        invisible.setForeground(Qt::transparent);
        invisible.setFontPointSize(0.1);
        formatos.append(tramo(0, bloque.length(), invisible));
        return formatos;
    }
    if (capitales) {
        // Upper case is shown only where it keeps the run's length ("ß" would grow to "SS"),
        // so positions in the shown text are positions in the stored text.
        QTextCharFormat mayuscula;
        mayuscula.setFontCapitalization(QFont::AllUppercase);
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment pedazo = it.fragment();
            const QString texto = pedazo.text();
            const QString alto = texto.toUpper();
            if (alto != texto && alto.size() == texto.size())
                formatos.append(tramo(pedazo.position() - inicio, pedazo.length(), mayuscula));
        }
    }
    if (conMarcas) {
        // The underlines are drawn behind the text (a character format has no thickness); a
        // nested element also tints its characters.
        for (const TrazoDesglose &trazo : subrayarDesglose(bloque.text(), marcas)) {
            if (!trazo.tinte)
                continue;
            QColor tinte = trazo.color;
            tinte.setAlphaF(0.14);
            QTextCharFormat fondo;
            fondo.setBackground(tinte);
            formatos.append(tramo(trazo.inicio, trazo.largo, fondo));
        }
    }
    // Proposal colours go over night mode's light text; dimming, last, goes over them.
    QList<QTextLayout::FormatRange> propuestas
        = conSugerencias ? m_sugerencias(bloque) : QList<QTextLayout::FormatRange>();
    if (conOrtografia)
        propuestas.append(m_ortografia(bloque));
    if (atenuar && !(m_resaltadoEnfoque && m_resaltadoEnfoque->contiene(inicio))) {
        formatos.append(propuestas);
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment pedazo = it.fragment();
            QColor color = colorDe(pedazo.charFormat());
            if (noche && color == colorTexto())
                color = textoNoche();
            color.setAlphaF(color.alphaF() * 0.25);
            QTextCharFormat tenue;
            tenue.setForeground(color);
            formatos.append(tramo(pedazo.position() - inicio, pedazo.length(), tenue));
        }
        return formatos;
    }
    if (noche) {
        QTextCharFormat claro;
        claro.setForeground(textoNoche());
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment pedazo = it.fragment();
            if (colorDe(pedazo.charFormat()) == colorTexto())
                formatos.append(tramo(pedazo.position() - inicio, pedazo.length(), claro));
        }
    }
    formatos.append(propuestas);
    return formatos;
}

void VistaGuion::refrescar(const QList<int> &posiciones)
{
    if (posiciones.isEmpty())
        return;
    const int largo = m_documento->characterCount();
    for (const int posicion : posiciones) {
        if (posicion >= 0 && posicion < largo)
            m_disposicion->invalidar(m_documento->findBlock(posicion));
    }
    viewport()->update();
}

void VistaGuion::refrescarTodo()
{
    m_disposicion->invalidarTodo();
    viewport()->update();
}

void VistaGuion::redecorarTodo()
{
    m_disposicion->redecorarTodo();
    viewport()->update();
}

void VistaGuion::ir(const QString &id)
{
    if (!bloqueDe(id).isValid())
        return;
    llevarA(id);
    setFocus();
    m_texto->setFocus();
}

void VistaGuion::llevarA(const QString &id)
{
    const QTextBlock bloque = bloqueDe(id);
    if (!bloque.isValid())
        return;
    QTextCursor cursor(m_documento);
    cursor.setPosition(bloque.position());
    ponerCursor(cursor);
    desplazarHastaBloque(bloque);
}

void VistaGuion::desplazarHastaBloque(const QTextBlock &bloque)
{
    const auto marco = m_disposicion->marcoRenglon(bloque.position());
    if (!marco) {
        m_anclaVista.reset();
        m_texto->ensureVisible();
        return;
    }
    desplazarHasta(m_texto->mapToScene(marco->topLeft()).y() - 24);
}

void VistaGuion::irAHoja(int hoja)
{
    // Text coordinates are sheet coordinates: sheet k's text area starts k sheets and gaps down.
    const qreal arribaHoja = origenTexto().y() - EstiloGuion::margenSuperior
        + hoja * (EstiloGuion::altoHoja + EstiloGuion::espacioEntreHojas);
    desplazarHasta(arribaHoja);
}

void VistaGuion::desplazarHasta(qreal arribaEscena)
{
    m_siguiendoCursor = false;
    m_anclaVista.reset();
    const qreal arribaVisible = mapToScene(viewport()->rect().topLeft()).y();
    QScrollBar *barra = verticalScrollBar();
    const int actual = barra->value();
    const int objetivo
        = std::clamp(actual + qRound((arribaEscena - arribaVisible) * transform().m22()),
                     barra->minimum(), barra->maximum());
    m_desplazamiento->stop();
    if (!isVisible()) {
        barra->setValue(objetivo);
        return;
    }
    m_desplazamiento->setStartValue(actual);
    m_desplazamiento->setEndValue(objetivo);
    m_desplazamiento->start();
}

std::optional<VistaGuion::Escena> VistaGuion::escenaEnCursor() const
{
    if (m_documento->isEmpty())
        return std::nullopt;
    const int posicion = std::min(cursor().position(), m_documento->characterCount() - 1);
    const QTextBlock delCursor = m_documento->findBlock(posicion);
    for (QTextBlock bloque = delCursor; bloque.isValid(); bloque = bloque.previous()) {
        const QTextBlockFormat formato = bloque.blockFormat();
        if (textoDe(formato, renglonTipo) != QLatin1String("scene_heading"))
            continue;
        const QString id = textoDe(formato, renglonId);
        if (id.isEmpty())
            return std::nullopt;
        return Escena {id, bloque == delCursor};
    }
    return std::nullopt;
}

void VistaGuion::marcasCambiadas()
{
    cerrarCaja();
    const QScopedValueRollback<bool> sinEvaluar(m_evaluacionAplazada, true);
    textoCambiado();
}

bool VistaGuion::viewportEvent(QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::MouseButtonPress || tipo == QEvent::Wheel || tipo == QEvent::KeyPress)
        m_anclaVista.reset();
    return QGraphicsView::viewportEvent(evento);
}

void VistaGuion::keyPressEvent(QKeyEvent *evento)
{
    m_anclaVista.reset();
    QGraphicsView::keyPressEvent(evento);
}

void VistaGuion::textoCambiado()
{
    // The writer's own edit: the view follows the caret from here on.
    m_anclaVista.reset();
    actualizarOmitidas();
    editado = true;
    Q_EMIT textoModificado();
    if (!aceptando && !m_evaluacionAplazada && m_evaluarSugerencias)
        m_evaluarSugerencias();
    revisarFinalVacio();
    if (m_atenuarEnfoque)
        Q_EMIT atenuadoPedido(false);
    if (renglonCentrado)
        Q_EMIT centradoPedido();
    seguirCursor();
}

QList<VistaGuion::RenglonCopiado> VistaGuion::copiados(const QList<QPair<int, int>> &piezas) const
{
    QList<RenglonCopiado> lineas;
    int finAnterior = -1;
    for (const auto &[inicio, fin] : piezas) {
        QList<RenglonCopiado> deLaPieza = copiados(inicio, fin);
        if (!lineas.isEmpty() && !deLaPieza.isEmpty()
            && m_documento->findBlock(finAnterior) == m_documento->findBlock(inicio)) {
            lineas.last().tramos
                = Renglon::fusionar(lineas.last().tramos + deLaPieza.takeFirst().tramos);
        }
        lineas.append(deLaPieza);
        finAnterior = fin;
    }
    return lineas;
}

bool VistaGuion::seleccionRetenida() const
{
    const QTextCursor actual = cursor();
    return actual.hasSelection() && !m_seleccionConHuecos.isNull()
        && actual.anchor() == m_seleccionConHuecos.anchor();
}

QList<QTextCursor> VistaGuion::huecosVigentes() const
{
    if (m_huecosSeleccion.isEmpty() || !seleccionRetenida())
        return {};
    const QTextCursor actual = cursor();
    const int inicio = actual.selectionStart();
    const int fin = actual.selectionEnd();
    QList<QTextCursor> huecos;
    for (const QTextCursor &hueco : m_huecosSeleccion) {
        const int a = std::max(hueco.selectionStart(), inicio);
        const int b = std::min(hueco.selectionEnd(), fin);
        if (a >= b)
            continue;
        QTextCursor dentro(m_documento);
        dentro.setPosition(a);
        dentro.setPosition(b, QTextCursor::KeepAnchor);
        huecos.append(dentro);
    }
    std::sort(huecos.begin(), huecos.end(), [](const QTextCursor &a, const QTextCursor &b) {
        return a.selectionStart() < b.selectionStart();
    });
    return huecos;
}

QList<QPair<int, int>> VistaGuion::piezasSeleccion() const
{
    const QTextCursor actual = cursor();
    if (!actual.hasSelection())
        return {};
    QList<QPair<int, int>> piezas;
    int desde = actual.selectionStart();
    for (const QTextCursor &hueco : huecosVigentes()) {
        if (hueco.selectionStart() > desde)
            piezas.append({desde, hueco.selectionStart()});
        desde = std::max(desde, hueco.selectionEnd());
    }
    if (actual.selectionEnd() > desde)
        piezas.append({desde, actual.selectionEnd()});
    return piezas;
}

bool VistaGuion::soloLoSeleccionado()
{
    if (huecosVigentes().isEmpty())
        return true;
    const QList<QPair<int, int>> piezas = piezasSeleccion();
    const bool haciaAtras = cursor().position() < cursor().anchor();
    m_huecosSeleccion.clear();
    // All of it is the other writer's: what replaces it goes in before it.
    if (piezas.isEmpty()) {
        QTextCursor antes(m_documento);
        antes.setPosition(cursor().selectionStart());
        ponerCursor(antes);
        return true;
    }
    // The later pieces go first, from the last, so the earlier ones stay where they are; each is
    // an edit of its own, the other writer's text between them untouched. A hole at an end of
    // the selection leaves one piece, which is what the change then takes.
    const auto letra = [this](int posicion) {
        return m_documento->characterAt(posicion).isLetterOrNumber();
    };
    for (qsizetype k = piezas.size() - 1; k >= 1; --k) {
        auto [desde, hasta] = piezas.at(k);
        // The other writer's text before this piece is not glued to the word after it: a blank
        // at either end of the piece stays.
        if (letra(desde - 1) && letra(hasta)) {
            if (m_documento->characterAt(hasta - 1).isSpace())
                --hasta;
            else if (m_documento->characterAt(desde).isSpace())
                ++desde;
        }
        if (desde >= hasta)
            continue;
        if (!permitirCambio(desde, hasta - desde, QString()))
            return false;
        QTextCursor pieza(m_documento);
        pieza.setPosition(desde);
        pieza.setPosition(hasta, QTextCursor::KeepAnchor);
        pieza.removeSelectedText();
    }
    QTextCursor primera(m_documento);
    primera.setPosition(haciaAtras ? piezas.first().second : piezas.first().first);
    primera.setPosition(haciaAtras ? piezas.first().first : piezas.first().second,
                        QTextCursor::KeepAnchor);
    ponerCursor(primera);
    textoCambiado();
    return true;
}

bool VistaGuion::reemplazar(QTextCursor rango, const QString &texto)
{
    // The selection, when that is what changes, loses first what others put into it.
    if (rango.anchor() == cursor().anchor() && rango.position() == cursor().position()
        && rango.hasSelection()) {
        if (!soloLoSeleccionado())
            return false;
        rango = cursor();
    }
    const int inicio = rango.selectionStart();
    // The gate also moves pagination's splits along with an accepted change.
    if (!permitirCambio(inicio, rango.selectionEnd() - inicio, texto))
        return false;
    rango.insertText(texto);
    // The caret is announced before the change is, so what the change opens stays open.
    ponerCursor(rango);
    textoCambiado();
    return true;
}

void VistaGuion::insertarTexto(const QString &texto)
{
    reemplazar(cursor(), texto);
}

void VistaGuion::borrar(QTextCursor::MoveOperation hasta)
{
    QTextCursor rango = cursor();
    if (!rango.hasSelection()) {
        rango.movePosition(hasta, QTextCursor::KeepAnchor);
        // Deleting to the end of a line that is already there takes its break instead.
        if (!rango.hasSelection() && hasta == QTextCursor::EndOfLine)
            rango.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    if (rango.hasSelection())
        reemplazar(rango, QString());
}

std::unique_ptr<QMimeData> VistaGuion::datosCopiados(int inicio, int fin) const
{
    return datosCopiados(QList<QPair<int, int>> {{inicio, fin}});
}

std::unique_ptr<QMimeData> VistaGuion::datosCopiados(const QList<QPair<int, int>> &piezas) const
{
    // Plain text for other programs; the lines with their types and runs for this view, which a
    // paste could not tell from the plain text alone (a name in capitals is a cue only after a
    // blank line).
    QStringList textos;
    QJsonArray renglones;
    for (const RenglonCopiado &renglon : copiados(piezas)) {
        QString texto;
        for (const Tramo &tramo : renglon.tramos)
            texto += tramo.texto;
        textos.append(texto);
        renglones.append(QJsonObject {{QStringLiteral("tipo"), renglon.tipo},
                                      {QStringLiteral("tramos"), Tramo::json(renglon.tramos)}});
    }
    const QString texto = textos.join(u'\n');
    auto datos = std::make_unique<QMimeData>();
    datos->setText(texto);
    datos->setData(tipoMimeRenglones, QJsonDocument(renglones).toJson(QJsonDocument::Compact));
    return datos;
}

void VistaGuion::copiar(QClipboard::Mode modo)
{
    const QList<QPair<int, int>> piezas = piezasSeleccion();
    if (piezas.isEmpty())
        return;
    QApplication::clipboard()->setMimeData(datosCopiados(piezas).release(), modo);
}

void VistaGuion::cortar()
{
    if (!cursor().hasSelection() || !m_editable)
        return;
    const Orden orden(*this);
    copiar();
    if (!soloLoSeleccionado())
        return;
    // Whole words leave as they do when dragged away: no double blank stays behind.
    QTextCursor salida = cursor();
    const auto [desde, hasta]
        = PalabrasEnteras::salida(*m_documento, salida.selectionStart(), salida.selectionEnd());
    salida.setPosition(desde);
    salida.setPosition(hasta, QTextCursor::KeepAnchor);
    reemplazar(salida, QString());
}

VistaGuion::Orden::Orden(VistaGuion &vista)
    : m_vista(vista)
{
    if (m_vista.m_ordenes++ > 0)
        return;
    // Told before the command computes anything from the text: whoever closes the step before
    // it may read the paragraphs back (and give a block without an id its own) meanwhile.
    m_vista.m_ordenAnunciada = false;
    m_vista.anunciarCambio();
}

VistaGuion::Orden::~Orden()
{
    --m_vista.m_ordenes;
}

void VistaGuion::anunciarCambio()
{
    if (m_mostrando)
        return;
    if (m_ordenes == 0) {
        Q_EMIT cambioEmpieza(ClaseCambio::escritura);
        return;
    }
    if (std::exchange(m_ordenAnunciada, true))
        return;
    Q_EMIT cambioEmpieza(ClaseCambio::orden);
}

void VistaGuion::seleccionarTodo()
{
    QTextCursor todo(m_documento);
    todo.select(QTextCursor::Document);
    ponerCursor(todo);
}

void VistaGuion::ponerSugerencias(Decoracion decoracion)
{
    m_sugerencias = std::move(decoracion);
}

void VistaGuion::ponerOrtografia(Decoracion decoracion)
{
    m_ortografia = std::move(decoracion);
}

void VistaGuion::ponerAlEscape(Salida salida)
{
    m_alEscape = std::move(salida);
}

void VistaGuion::ponerAutorAjeno(AutorAjeno autor)
{
    m_autorAjeno = std::move(autor);
}

std::optional<QString> VistaGuion::propuestaAjena(const QString &renglonId) const
{
    return m_autorAjeno ? m_autorAjeno(renglonId) : std::nullopt;
}

void VistaGuion::ponerModoSugerencia(std::unique_ptr<ModoSugerencia> modo)
{
    m_modoSugerencia = std::move(modo);
}
