#include "VistaGuion.h"

#include "DisposicionGuion.h"
#include "EstiloGuion.h"
#include "FormatoTramos.h"
#include "LecturaRenglones.h"
#include "Lienzo.h"
#include "SugerenciasGuion.h"
#include "TextoGuion.h"
#include "sesion/ConfiguracionGuion.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QJsonValue>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariantAnimation>

namespace {

using namespace EstiloGuion;

// Gap of the scene around the sheets, and where the text column starts on the first sheet.
constexpr qreal margenEscena = 32;
constexpr qreal pasoHoja = altoHoja + espacioEntreHojas;

bool verdadero(const QJsonObject &resto, const QString &clave)
{
    const QJsonValue valor = resto.value(clave);
    return valor.isBool() && valor.toBool();
}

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
    , documento_(new QTextDocument(this))
    , disposicion_(new DisposicionGuion(documento_))
    , desplazamiento_(new QVariantAnimation(this))
    , paginacion_(new Paginacion(*this))
{
    // Undo belongs to the script session; the text keeps no history of its own.
    documento_->setUndoRedoEnabled(false);
    documento_->setUseDesignMetrics(true);
    documento_->setDocumentMargin(0);
    documento_->setTextWidth(anchoColumna);
    documento_->setDefaultFont(fuente());
    documento_->setDocumentLayout(disposicion_);
    disposicion_->ponerDecorador(
        [this](const QTextBlock &bloque) { return parrafoMostrado(bloque); });

    setScene(new QGraphicsScene(this));
    texto_ = new TextoGuion(*this);
    scene()->addItem(texto_);
    instalarSugerencias();
    texto_->setPos(margenEscena + margenIzquierdo, margenEscena + margenSuperior);
    connect(disposicion_, &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &VistaGuion::ajustarEscena);
    ajustarEscena();
    connect(documento_, &QTextDocument::contentsChange, this, &VistaGuion::anotarCambio);

    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Scrolling by hand lets the caret go out of view; the next edit brings it back.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { siguiendoCursor_ = false; });
    connect(this, &VistaGuion::paginado, this, [this] { asegurarCursorVisible(); });
    desplazamiento_->setDuration(250);
    connect(desplazamiento_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &valor) { verticalScrollBar()->setValue(valor.toInt()); });
    ponerZoom(1);
}

VistaGuion::~VistaGuion()
{
    // The viewport outlives this body and still sends events while the base classes take it
    // down; the canvas's filter must not see them through a view that is no longer whole.
    if (lienzo_)
        viewport()->removeEventFilter(lienzo_);
    // The popup goes with the text item that holds it.
    m_objetoCaja = nullptr;
    m_caja = nullptr;
    // The text item and its control go before the document they show.
    delete texto_;
}

QTextDocument *VistaGuion::documento() const
{
    return documento_;
}

DisposicionGuion *VistaGuion::disposicion() const
{
    return disposicion_;
}

QTextCursor VistaGuion::cursor() const
{
    return texto_->textCursor();
}

void VistaGuion::ponerCursor(const QTextCursor &cursor)
{
    texto_->setTextCursor(cursor);
    seleccionCambiada(true);
}

void VistaGuion::ponerEditable(bool editable)
{
    editable_ = editable;
}

void VistaGuion::ponerZoom(qreal zoom)
{
    zoom_ = std::clamp(zoom, 0.15, 2.5);
    const qreal aumento = zoom_ * 96.0 / 72.0;
    setTransform(QTransform::fromScale(aumento, aumento));
    if (lienzo_)
        lienzo_->ajustarAncho();
}

void VistaGuion::ponerLienzo(Lienzo *lienzo)
{
    lienzo_ = lienzo;
    ajustarEscena();
    viewport()->update();
}

Lienzo *VistaGuion::lienzo() const
{
    return lienzo_;
}

QPointF VistaGuion::origenTexto() const
{
    return texto_->pos();
}

void VistaGuion::ponerOrigenTexto(const QPointF &origen)
{
    texto_->setPos(origen);
}

void VistaGuion::ponerConfiguracion(const ConfiguracionGuion &configuracion)
{
    textoMas = configuracion.textoMas;
    textoContd = configuracion.textoContd;
}

void VistaGuion::ajustarEscena()
{
    if (lienzo_)
        return; // the canvas sizes the scene
    const int hojas = disposicion_->pageCount();
    scene()->setSceneRect(0, 0, anchoHoja + 2 * margenEscena,
                          2 * margenEscena + hojas * pasoHoja - espacioEntreHojas);
}

void VistaGuion::drawBackground(QPainter *pintor, const QRectF &area)
{
    // Until the page canvas stands behind the text, the view draws plain sheets itself.
    const bool imprimiendo = m_modoPintura.imprimiendo;
    const bool noche = modoNoche(m_modoPintura);
    pintor->fillRect(area, noche ? zonaNoche() : zonaDia());
    if (lienzo_)
        return;
    const int hojas = disposicion_->pageCount();
    for (int k = 0; k < hojas; ++k) {
        const QRectF hoja(margenEscena, margenEscena + k * pasoHoja, anchoHoja, altoHoja);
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
    scene()->setFocusItem(texto_);
}

// The band over the caret's paragraph shows only while the view has the focus of the active
// window.
void VistaGuion::focusOutEvent(QFocusEvent *evento)
{
    QGraphicsView::focusOutEvent(evento);
    texto_->update();
}

void VistaGuion::changeEvent(QEvent *evento)
{
    QGraphicsView::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange)
        texto_->update();
}

void VistaGuion::mostrar(const QList<Renglon> &renglones)
{
    // 1. The caret is remembered by its line's id and its offset inside the line.
    const int posicionAnterior = cursor().position();
    const QTextBlock bloqueAnterior = documento_->findBlock(posicionAnterior);
    const QString idRecordado = textoDe(bloqueAnterior.blockFormat(), renglonId);
    const int desplazamiento = posicionAnterior - bloqueAnterior.position();

    // 2-3. The text is rebuilt in one edit, one block per line.
    QTextCursor escritor(documento_);
    escritor.beginEditBlock();
    escritor.select(QTextCursor::Document);
    escritor.removeSelectedText();
    nuevasSinId.clear();
    QTextBlock primero = escritor.block();
    primero.setUserData(nullptr);
    primero.setVisible(true);
    if (renglones.isEmpty()) {
        // The document always keeps one paragraph; an empty script leaves it without a line.
        escritor.setBlockFormat(parrafo(QStringLiteral("action"), true));
        escritor.setBlockCharFormat(atributos({}, QStringLiteral("action"), {}, true).caracter);
    }
    for (qsizetype f = 0; f < renglones.size(); ++f) {
        const Renglon &renglon = renglones.at(f);
        const Atributos base = atributos({}, renglon.tipo, renglon.id, f == 0);
        QTextBlockFormat bloque = base.parrafo;
        const bool conTexto = std::any_of(renglon.tramos.cbegin(), renglon.tramos.cend(),
                                          [](const Tramo &t) { return !t.texto.isEmpty(); });
        if (conTexto && verdadero(renglon.resto, QStringLiteral("saltoPaginaForzado")))
            bloque.setProperty(saltoForzado, true);
        if (conTexto && renglon.tipo == QLatin1String("scene_heading")
            && verdadero(renglon.resto, QStringLiteral("omitida")))
            bloque.setProperty(omitida, true);
        const QJsonValue grupo = renglon.resto.value(QStringLiteral("grupoDialogoDual"));
        const QJsonValue lado = renglon.resto.value(QStringLiteral("ladoDialogoDual"));
        if (grupo.isString() && lado.isString()) {
            bloque.setProperty(grupoDual, grupo.toString());
            bloque.setProperty(ladoDual, lado.toString());
        }
        if (f == 0) {
            escritor.setBlockFormat(bloque);
            escritor.setBlockCharFormat(base.caracter);
        } else {
            escritor.insertBlock(bloque, base.caracter);
        }
        // A line with a proposal shows it marked; its proposed lines follow it.
        const bool marcada = SugerenciasGuion::escribirPropuesta(escritor, renglon, f == 0);
        for (const Tramo &t : renglon.tramos) {
            if (t.texto.isEmpty() || marcada)
                continue;
            QString texto = t.texto;
            texto.replace(u'\n', QChar::LineSeparator);
            escritor.insertText(texto, atributos(t, renglon.tipo, renglon.id, f == 0).caracter);
        }
        SugerenciasGuion::escribirNuevas(escritor, renglon, nuevasSinId);
    }
    escritor.endEditBlock();

    // 4. Omitted scenes hide their paragraphs.
    actualizarOmitidas();

    // 5. The caret goes back to its line, or stays where it was.
    int destino = std::min(posicionAnterior, documento_->characterCount() - 1);
    if (!idRecordado.isEmpty()) {
        if (const QTextBlock bloque = bloqueDe(idRecordado); bloque.isValid())
            destino = bloque.position() + std::clamp(desplazamiento, 0, bloque.length() - 1);
    }
    if (const auto tras = std::exchange(caretTrasMostrar_, std::nullopt)) {
        if (const QTextBlock bloque = bloqueDe(tras->first); bloque.isValid())
            destino = bloque.position() + std::clamp(tras->second, 0, bloque.length() - 1);
    }
    QTextCursor nuevo(documento_);
    nuevo.setPosition(std::max(destino, 0));
    ponerCursor(nuevo);
    asegurarCursorVisible();
    // Rebuilding is nobody's typing.
    zonasEditadas_.clear();
}

QList<Renglon> VistaGuion::leerRenglones(const QList<Renglon> &anteriores)
{
    return LecturaRenglones::leer(*documento_, anteriores, autorSugerencias, nuevasSinId);
}

ZonasEditadas VistaGuion::tomarZonasEditadas()
{
    ZonasEditadas zonas = std::exchange(zonasEditadas_, {});
    zonas.removeIf([](ZonasEditadas::iterator linea) { return linea->isEmpty(); });
    return zonas;
}

// Keeps, per line, the stretches of its current text that the edits since the last hand-back
// wrote, each with the number of the line's earlier characters it replaced.
void VistaGuion::anotarCambio(int posicion, int quitados, int agregados)
{
    const QTextBlock bloque = documento_->findBlock(posicion);
    const QString id = textoDe(bloque.blockFormat(), renglonId);
    if (id.isEmpty())
        return;
    // An empty list marks a line whose places are lost until the hand-back.
    const auto anterior = zonasEditadas_.constFind(id);
    if (documento_->findBlock(posicion + agregados) != bloque) {
        // Text that now spans lines (a paste, a paragraph break): no single place to give, and
        // the line's later edits would be placed against a text the core never had.
        zonasEditadas_.insert(id, {});
        return;
    }
    if (anterior != zonasEditadas_.cend() && anterior->isEmpty())
        return;
    ZonaEditada &zona = zonasEditadas_[id];
    Zonas::anotar(zona, posicion - bloque.position(), quitados, agregados);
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
    paginacion_->programar();
}

int VistaGuion::repaginar()
{
    return paginacion_->repaginar();
}

bool VistaGuion::paginasEnOrden() const
{
    return paginacion_->enOrden();
}

void VistaGuion::correrCortes(int inicio, int largo, const std::optional<QString> &reemplazo)
{
    paginacion_->correrCortes(inicio, largo, reemplazo);
}

QTextBlock VistaGuion::bloqueDe(const QString &id) const
{
    for (QTextBlock bloque = documento_->begin(); bloque.isValid(); bloque = bloque.next()) {
        if (textoDe(bloque.blockFormat(), renglonId) == id)
            return bloque;
    }
    return {};
}

std::optional<VistaGuion::FinalVacio> VistaGuion::finalVacio() const
{
    const QTextBlock ultimo = documento_->lastBlock();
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
    const bool atenuar = atenuarEnfoque_.has_value();
    const QList<Desglose::Marca> marcas
        = !m_modoPintura.imprimiendo || m_modoPintura.conSubrayadoDesglose
        ? marcasDe(bloque)
        : QList<Desglose::Marca>();
    const bool conMarcas = !marcas.isEmpty();
    const bool conSugerencias = sugerencias != nullptr;
    const bool conOrtografia = ortografia != nullptr && !m_modoPintura.imprimiendo && !esOmitida
        && !ocultos_.contains(bloque.position());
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
        = conSugerencias ? sugerencias(bloque) : QList<QTextLayout::FormatRange>();
    if (conOrtografia)
        propuestas.append(ortografia(bloque));
    if (atenuar && !(resaltadoEnfoque_ && resaltadoEnfoque_->contiene(inicio))) {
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
    const int largo = documento_->characterCount();
    for (const int posicion : posiciones) {
        if (posicion >= 0 && posicion < largo)
            disposicion_->invalidar(documento_->findBlock(posicion));
    }
    viewport()->update();
}

void VistaGuion::refrescarTodo()
{
    disposicion_->invalidarTodo();
    viewport()->update();
}

void VistaGuion::redecorarTodo()
{
    disposicion_->redecorarTodo();
    viewport()->update();
}

void VistaGuion::ir(const QString &id)
{
    const QTextBlock bloque = bloqueDe(id);
    if (!bloque.isValid())
        return;
    QTextCursor cursor(documento_);
    cursor.setPosition(bloque.position());
    ponerCursor(cursor);
    setFocus();
    texto_->setFocus();

    const auto marco = disposicion_->marcoRenglon(bloque.position());
    if (!marco) {
        texto_->ensureVisible();
        return;
    }
    desplazarHasta(texto_->mapToScene(marco->topLeft()).y() - 24);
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
    siguiendoCursor_ = false;
    const qreal arribaVisible = mapToScene(viewport()->rect().topLeft()).y();
    QScrollBar *barra = verticalScrollBar();
    const int actual = barra->value();
    const int objetivo
        = std::clamp(actual + qRound((arribaEscena - arribaVisible) * transform().m22()),
                     barra->minimum(), barra->maximum());
    desplazamiento_->stop();
    if (!isVisible()) {
        barra->setValue(objetivo);
        return;
    }
    desplazamiento_->setStartValue(actual);
    desplazamiento_->setEndValue(objetivo);
    desplazamiento_->start();
}

std::optional<VistaGuion::Escena> VistaGuion::escenaEnCursor() const
{
    if (documento_->isEmpty())
        return std::nullopt;
    const int posicion = std::min(cursor().position(), documento_->characterCount() - 1);
    const QTextBlock delCursor = documento_->findBlock(posicion);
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

void VistaGuion::textoCambiado()
{
    actualizarOmitidas();
    editado = true;
    Q_EMIT textoModificado();
    if (!aceptando && !evaluacionAplazada_ && evaluarSugerencias)
        evaluarSugerencias();
    revisarFinalVacio();
    if (atenuarEnfoque_ && actualizarAtenuado)
        actualizarAtenuado(false);
    if (renglonCentrado && centrarRenglon)
        centrarRenglon();
    seguirCursor();
}

bool VistaGuion::reemplazar(QTextCursor rango, const QString &texto)
{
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

void VistaGuion::copiar(QClipboard::Mode modo)
{
    const QTextCursor seleccion = cursor();
    if (!seleccion.hasSelection())
        return;
    QString texto = seleccion.selectedText();
    texto.replace(QChar::ParagraphSeparator, u'\n');
    texto.replace(QChar::LineSeparator, u'\n');
    // Plain text only: the formats are this view's business.
    QApplication::clipboard()->setText(texto, modo);
}

void VistaGuion::cortar()
{
    if (!cursor().hasSelection() || !editable_)
        return;
    copiar();
    reemplazar(cursor(), QString());
}
