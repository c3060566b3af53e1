#include "PanelIndiceEscenas.h"

#include "escenas/DetalleEscena.h"
#include "escenas/TablaEscenas.h"
#include "plataforma/Iconos.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/PreferenciasEditor.h"
#include "ventana/VentanaEditor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

const QString claveAncho = QStringLiteral("panelEscenasAncho");
const QString claveFraccion = QStringLiteral("panelEscenasFraccionTabla");

const QColor naranja(255, 149, 0);
const QColor azul(0, 122, 255);

std::optional<double> leerNumero(const QString &clave)
{
    bool valido = false;
    const double valor = QSettings().value(clave).toDouble(&valido);
    return valido && std::isfinite(valor) ? std::optional(valor) : std::nullopt;
}

// The padding at both ends of the column headings.
constexpr int margenTitulos = 10;

// How much wider a heading is than the row column under it: the headings start after their
// padding, the rows' first column after the colour chip.
int desfase(int ColumnasEscenas::*columna)
{
    return columna == &ColumnasEscenas::numero ? ColumnasEscenas::inicio() - margenTitulos : 0;
}

QFrame *linea()
{
    auto *raya = new QFrame;
    raya->setFrameShape(QFrame::HLine);
    raya->setFrameShadow(QFrame::Plain);
    raya->setForegroundRole(QPalette::Mid);
    return raya;
}

QToolButton *botonTitulo(const QString &nombre)
{
    auto *boton = new QToolButton;
    boton->setObjectName(nombre);
    boton->setAutoRaise(true); // borderless
    boton->setFocusPolicy(Qt::NoFocus);
    // Compact, so the title keeps its whole text beside five of them at the narrowest width.
    boton->setIconSize(QSize(14, 14));
    boton->setFixedSize(22, 22);
    return boton;
}

// A drag in one direction: reports the pointer's travel since the press while it moves at least
// 1 point away, and nothing when the button is released.
class Arrastre
{
public:
    using Aviso = std::function<void(std::optional<double>)>;

    explicit Arrastre(Aviso aviso)
        : m_aviso(std::move(aviso))
    { }

    void presionar(double posicion) { m_inicio = posicion; }
    void mover(double posicion)
    {
        if (!m_inicio)
            return;
        const double recorrido = posicion - *m_inicio;
        if (!m_moviendo && std::abs(recorrido) < 1)
            return;
        m_moviendo = true;
        m_aviso(recorrido);
    }
    void soltar()
    {
        const bool hubo = m_moviendo;
        m_inicio.reset();
        m_moviendo = false;
        if (hubo)
            m_aviso(std::nullopt);
    }

private:
    Aviso m_aviso;
    std::optional<double> m_inicio;
    bool m_moviendo = false;
};

} // namespace

// The clear strip over the panel's edge that faces the text; dragging it sets the width.
class PanelIndiceEscenas::Asa : public QWidget
{
public:
    Asa(Arrastre::Aviso aviso, QWidget *padre)
        : QWidget(padre)
        , m_arrastre(std::move(aviso))
    {
        setObjectName(QStringLiteral("asaAncho"));
        setCursor(Qt::SizeHorCursor);
        setFixedWidth(anchoAsa);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { m_arrastre.presionar(e->globalPosition().x()); }
    void mouseMoveEvent(QMouseEvent *e) override { m_arrastre.mover(e->globalPosition().x()); }
    void mouseReleaseEvent(QMouseEvent *) override { m_arrastre.soltar(); }

private:
    Arrastre m_arrastre;
};

// The strip between the table and the detail, a line across its middle; dragging it sets the
// table's share of the height.
class PanelIndiceEscenas::Divisor : public QWidget
{
public:
    Divisor(Arrastre::Aviso aviso, QWidget *padre)
        : QWidget(padre)
        , m_arrastre(std::move(aviso))
    {
        setObjectName(QStringLiteral("divisorTabla"));
        setCursor(Qt::SizeVerCursor);
        setFixedHeight(altoDivisor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setPen(palette().color(QPalette::Mid));
        pintor.drawLine(0, height() / 2, width(), height() / 2);
    }
    void mousePressEvent(QMouseEvent *e) override { m_arrastre.presionar(e->globalPosition().y()); }
    void mouseMoveEvent(QMouseEvent *e) override { m_arrastre.mover(e->globalPosition().y()); }
    void mouseReleaseEvent(QMouseEvent *) override { m_arrastre.soltar(); }

private:
    Arrastre m_arrastre;
};

// The table, the divider and the detail stacked in the height that remains under the titles.
class PanelIndiceEscenas::Cuerpo : public QWidget
{
public:
    Cuerpo(std::function<double()> fraccion, QWidget *padre)
        : QWidget(padre)
        , m_fraccion(std::move(fraccion))
    {
        setObjectName(QStringLiteral("cuerpo"));
    }

    QWidget *tabla = nullptr;
    QWidget *divisor = nullptr;
    QWidget *detalle = nullptr;

    void colocar()
    {
        if (!tabla || !divisor || !detalle)
            return;
        const int alto = altoTabla(height(), m_fraccion());
        tabla->setGeometry(0, 0, width(), alto);
        divisor->setGeometry(0, alto, width(), altoDivisor);
        const int resto = alto + altoDivisor;
        detalle->setGeometry(0, resto, width(), std::max(0, height() - resto));
    }

protected:
    void resizeEvent(QResizeEvent *) override { colocar(); }

private:
    std::function<double()> m_fraccion;
};

PanelIndiceEscenas::PanelIndiceEscenas(VentanaEditor &control,
                                       const QMap<QString, QString> &colores, QWidget *padre)
    : QWidget(padre)
    , m_control(&control)
    , m_colores(colores)
    , m_ancho(leerNumero(claveAncho))
    , m_fraccionTabla(
          std::clamp(leerNumero(claveFraccion).value_or(0.5), fraccionMinima, fraccionMaxima))
    , m_modelo(new ModeloFilasEscenas(this))
{
    setObjectName(QStringLiteral("indiceEscenas"));
    m_modelo->ponerColores(colores);

    // The page colour behind everything.
    setAutoFillBackground(true);
    QPalette fondo = palette();
    const bool noche = QSettings().value(QStringLiteral("modoNoche")).toBool();
    fondo.setColor(QPalette::Window, noche ? EstiloGuion::hojaNoche() : QColor(Qt::white));
    setPalette(fondo);

    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);
    pila->addWidget(construirTitulo());
    pila->addWidget(linea());
    m_columnas = construirColumnas();
    pila->addWidget(m_columnas);
    pila->addWidget(linea());

    m_cuerpo = new Cuerpo([this] { return m_fraccionTabla; }, this);
    m_tabla = new QStackedWidget(m_cuerpo);
    m_tabla->setObjectName(QStringLiteral("tabla"));
    m_sinFilas = new QLabel;
    m_sinFilas->setObjectName(QStringLiteral("sinFilas"));
    m_sinFilas->setWordWrap(true);
    m_sinFilas->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_sinFilas->setContentsMargins(16, 16, 16, 16);
    m_sinFilas->setForegroundRole(QPalette::PlaceholderText);
    m_lista = new QListView;
    m_lista->setObjectName(QStringLiteral("filas"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoFilaEscena(m_lista));
    m_lista->setUniformItemSizes(true); // rows are laid out only as they scroll into view
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setCursor(Qt::PointingHandCursor);
    // A click takes the text to the scene and leaves the keyboard here, so the arrow keys go on
    // through the rows and Ctrl+C copies the row; the arrow keys only choose a row, and the
    // caret stays where the click put it.
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &indice) {
        const QString id = indice.data(ModeloFilasEscenas::rolId).toString();
        elegir(id);
        if (m_control && m_control->vista)
            m_control->vista->llevarA(id);
    });
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &indice) {
                if (indice.isValid())
                    elegir(indice.data(ModeloFilasEscenas::rolId).toString());
            });
    m_tabla->addWidget(m_sinFilas);
    m_tabla->addWidget(m_lista);
    m_cuerpo->tabla = m_tabla;
    m_cuerpo->divisor
        = new Divisor([this](std::optional<double> d) { arrastrarDivisor(d); }, m_cuerpo);
    m_areaDetalle = new QStackedWidget(m_cuerpo);
    m_areaDetalle->setObjectName(QStringLiteral("areaDetalle"));
    m_sinDetalle = new QLabel(tr("Elige una escena arriba para ver su detalle."));
    m_sinDetalle->setObjectName(QStringLiteral("sinDetalle"));
    m_sinDetalle->setAlignment(Qt::AlignCenter);
    m_sinDetalle->setWordWrap(true);
    m_sinDetalle->setForegroundRole(QPalette::PlaceholderText);
    m_areaDetalle->addWidget(m_sinDetalle);
    m_cuerpo->detalle = m_areaDetalle;
    pila->addWidget(m_cuerpo, 1);

    m_asa = new Asa([this](std::optional<double> d) { arrastrarAncho(d); }, this);

    connect(&control, &VentanaEditor::filasEscenasCambiadas, this,
            &PanelIndiceEscenas::actualizarFilas);
    connect(&control, &VentanaEditor::anchoEditorCambiado, this,
            &PanelIndiceEscenas::actualizarAncho);
    connect(&control, &VentanaEditor::anchoLibreIndiceCambiado, this,
            &PanelIndiceEscenas::actualizarAncho);
    connect(m_lista->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &PanelIndiceEscenas::actualizarAncho);
    connect(&control.acciones().panel(QStringLiteral("indiceEscenas")), &QAction::toggled, this,
            [this](bool abierto) {
                if (m_control && !abierto)
                    reiniciar();
            });
    connect(&PreferenciasEditor::shared(), &PreferenciasEditor::panelEscenasDerechaCambiado, this,
            [this] {
                actualizarBotones();
                colocarAsa();
            });
    actualizarBotones();
    actualizarFilas();
}

PanelIndiceEscenas::~PanelIndiceEscenas() = default;

QWidget *PanelIndiceEscenas::construirTitulo()
{
    auto *barra = new QWidget;
    barra->setObjectName(QStringLiteral("tituloIndice"));
    auto *fila = new QHBoxLayout(barra);
    fila->setContentsMargins(10, 9, 10, 9);
    fila->setSpacing(2);
    auto *titulo = new QLabel(tr("Índice de escenas"));
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont letra = titulo->font();
    letra.setPointSizeF(13);
    letra.setWeight(QFont::DemiBold);
    titulo->setFont(letra);
    // Never squeezed below its text: the buttons give way first.
    titulo->setMinimumWidth(QFontMetrics(letra).horizontalAdvance(titulo->text()));
    fila->addWidget(titulo);
    fila->addSpacing(4);
    fila->addStretch();

    m_marcadores = botonTitulo(QStringLiteral("filtroMarcadores"));
    connect(m_marcadores, &QToolButton::clicked, this, [this] {
        m_soloMarcadores = !m_soloMarcadores;
        actualizarBotones();
        actualizarFilas();
    });
    m_notas = botonTitulo(QStringLiteral("filtroNotas"));
    connect(m_notas, &QToolButton::clicked, this, [this] {
        m_soloNotas = !m_soloNotas;
        actualizarBotones();
        actualizarFilas();
    });
    auto *stripboard = botonTitulo(QStringLiteral("verStripboard"));
    stripboard->setToolTip(tr("Ver stripboard"));
    stripboard->setIcon(Iconos::icono(QStringLiteral("list.bullet.rectangle"),
                                      palette().color(QPalette::PlaceholderText)));
    connect(stripboard, &QToolButton::clicked, this, [this] {
        if (m_control)
            m_control->acciones().abrir(QStringLiteral("stripboard"));
    });
    m_lado = botonTitulo(QStringLiteral("cambiarLado"));
    connect(m_lado, &QToolButton::clicked, this, [] {
        PreferenciasEditor &preferencias = PreferenciasEditor::shared();
        preferencias.setPanelEscenasDerecha(!preferencias.panelEscenasDerecha());
    });
    auto *cerrar = botonTitulo(QStringLiteral("cerrarIndice"));
    cerrar->setToolTip(tr("Cerrar"));
    cerrar->setIcon(
        Iconos::icono(QStringLiteral("xmark"), palette().color(QPalette::PlaceholderText)));
    connect(cerrar, &QToolButton::clicked, this, [this] {
        if (m_control)
            m_control->acciones().cerrar(QStringLiteral("indiceEscenas"));
    });
    for (QToolButton *boton : {m_marcadores, m_notas, stripboard, m_lado, cerrar})
        fila->addWidget(boton);
    return barra;
}

QWidget *PanelIndiceEscenas::construirColumnas()
{
    auto *columnas = new QWidget;
    columnas->setObjectName(QStringLiteral("columnas"));
    auto *fila = new QHBoxLayout(columnas);
    fila->setContentsMargins(margenTitulos, 5, margenTitulos, 5);
    fila->setSpacing(0);
    // Heading, the row column under it, alignment and the clear space at its right.
    const QList<std::tuple<QString, int ColumnasEscenas::*, Qt::Alignment, int>> titulos {
        {QStringLiteral("#"), &ColumnasEscenas::numero, Qt::AlignLeft, 4},
        {tr("INT/EXT"), &ColumnasEscenas::prefijo, Qt::AlignLeft, 4},
        {tr("Escena"), nullptr, Qt::AlignLeft, 0},
        {tr("Tiempo"), &ColumnasEscenas::tiempo, Qt::AlignLeft, 4},
        {tr("Pág"), &ColumnasEscenas::pagina, Qt::AlignRight, ColumnasEscenas::separacionNumeros},
        {tr("8vos"), &ColumnasEscenas::octavos, Qt::AlignRight, 0},
    };
    for (const auto &[texto, columna, alineacion, margen] : titulos) {
        auto *titulo = new QLabel(texto);
        QFont letra = titulo->font();
        letra.setPointSizeF(10);
        letra.setWeight(QFont::DemiBold);
        titulo->setFont(letra);
        titulo->setForegroundRole(QPalette::PlaceholderText);
        titulo->setAlignment(alineacion | Qt::AlignVCenter);
        titulo->setContentsMargins(0, 0, margen, 0);
        const int ancho = QFontMetrics(letra).horizontalAdvance(texto) + margen;
        if (columna) {
            m_titulos.append({titulo, columna, texto, margen, ancho});
        } else {
            // The scene column takes what the others leave, but never less than its heading.
            m_minimoLocacion = ancho + 2;
            titulo->setMinimumWidth(m_minimoLocacion);
        }
        fila->addWidget(titulo, columna ? 0 : 1);
    }
    return columnas;
}

void PanelIndiceEscenas::actualizarColumnas()
{
    // Measured over every row, not the filtered ones, so that a filter moves no column.
    ColumnasEscenas columnas = ColumnasEscenas::medir(m_control ? m_control->filasEscenas.value()
                                                                : QList<FilaEscena> {});
    for (const Titulo &titulo : std::as_const(m_titulos))
        columnas.*titulo.columna
            = std::max(columnas.*titulo.columna, titulo.ancho - desfase(titulo.columna));
    m_anchos = columnas;
    colocarTitulos();
    auto *delegado = static_cast<DelegadoFilaEscena *>(m_lista->itemDelegate());
    if (delegado->columnas() == columnas)
        return;
    delegado->ponerColumnas(columnas);
    m_lista->viewport()->update();
}

void PanelIndiceEscenas::colocarTitulos()
{
    const int barra = anchoBarra();
    const ColumnasEscenas columnas = m_anchos.repartidas(width() - barra);
    for (const Titulo &titulo : std::as_const(m_titulos)) {
        const int ancho = columnas.*titulo.columna + desfase(titulo.columna);
        titulo.etiqueta->setFixedWidth(ancho);
        // A column that gave way to the scene column cuts its heading short, as its cells. (The
        // heading's own width is its rounded advance, which eliding may find a fraction short.)
        const QFontMetrics medidas = titulo.etiqueta->fontMetrics();
        const int cabe = ancho - titulo.margen;
        const QString texto = medidas.horizontalAdvance(titulo.texto) <= cabe
            ? titulo.texto
            : medidas.elidedText(titulo.texto, Qt::ElideRight, cabe);
        titulo.etiqueta->setText(texto);
        titulo.etiqueta->setToolTip(texto == titulo.texto ? QString() : titulo.texto);
    }
    // Clear of the list's scroll bar, so that each heading stands over its column.
    m_columnas->layout()->setContentsMargins(margenTitulos, 5, margenTitulos + barra, 5);
}

void PanelIndiceEscenas::ponerColores(const QMap<QString, QString> &colores)
{
    m_colores = colores;
    m_modelo->ponerColores(colores);
}

double PanelIndiceEscenas::anchoLimitado(double ancho, double anchoEditor)
{
    const double maximo = std::max(fraccionMaximaEditor * anchoEditor, anchoMinimo);
    return std::min(std::max(ancho, anchoMinimo), maximo);
}

double PanelIndiceEscenas::anchoMostrado() const
{
    // Until the user sets a width, as wide as the scene column needs for its widest location.
    const double pedido = m_ancho.value_or(anchoColumnas(m_anchos, m_anchos.locacion));
    const double limitado
        = anchoLimitado(pedido, m_control ? m_control->anchoEditor.value() : 1200.0);
    // Wide enough for every column whole beside the scene column's heading...
    const double enteras = std::max(limitado, double(anchoColumnas(m_anchos, 0)));
    // ...unless the pages would lose their edge: they come first. Where the scene column is left
    // less than its minimum (the letters that tell the sets apart) the time column gives way to
    // it (see `ColumnasEscenas::repartidas`); only the panel's own minimum, or a scene column
    // under its minimum even with the time column given way, takes more than the pages leave:
    // the sets, INT/EXT and the times all still read apart, and the pages scroll.
    const double estrecho = anchoColumnas(m_anchos.masEstrechas(), m_anchos.minimoLocacion());
    return std::max({std::min(enteras, anchoLibre()), anchoMinimo, estrecho});
}

double PanelIndiceEscenas::anchoLibre() const
{
    return m_control ? m_control->anchoLibreIndice.value()
                     : std::numeric_limits<double>::infinity();
}

int PanelIndiceEscenas::anchoColumnas(const ColumnasEscenas &columnas, int locacion) const
{
    return columnas.fijos() + std::max(locacion, m_minimoLocacion) + anchoBarra();
}

int PanelIndiceEscenas::anchoBarra() const
{
    const QScrollBar *desplazamiento = m_lista->verticalScrollBar();
    return desplazamiento->maximum() > desplazamiento->minimum()
        ? m_lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, desplazamiento)
        : 0;
}

int PanelIndiceEscenas::altoTabla(int altoCuerpo, double fraccion)
{
    const double disponible = std::max(altoCuerpo - altoDivisor, 1);
    const double porFraccion = std::max(fraccion * disponible, double(altoMinimo));
    const double dejandoDetalle = std::max(disponible - altoMinimo, double(altoMinimo));
    return int(std::lround(std::min(dejandoDetalle, porFraccion)));
}

void PanelIndiceEscenas::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocarTitulos();
    colocarAsa();
}

void PanelIndiceEscenas::actualizarFilas()
{
    const QList<FilaEscena> todas
        = m_control ? m_control->filasEscenas.value() : QList<FilaEscena> {};
    QList<FilaEscena> filas;
    for (const FilaEscena &fila : todas) {
        if ((!m_soloMarcadores || fila.marcador) && (!m_soloNotas || fila.notas))
            filas.append(fila);
    }
    m_modelo->ponerFilas(filas);
    seguirSeleccionada();
    actualizarColumnas();
    actualizarAncho();
    if (filas.isEmpty()) {
        m_sinFilas->setText(m_soloMarcadores || m_soloNotas
                                ? tr("Ninguna escena cumple todos los filtros activos a la vez.")
                                : tr("Sin escenas todavía."));
        m_tabla->setCurrentWidget(m_sinFilas);
    } else {
        m_tabla->setCurrentWidget(m_lista);
    }
    mostrarDetalle();
}

void PanelIndiceEscenas::actualizarBotones()
{
    const QColor secundario = palette().color(QPalette::PlaceholderText);
    m_marcadores->setIcon(Iconos::icono(m_soloMarcadores ? QStringLiteral("bookmark.fill")
                                                         : QStringLiteral("bookmark"),
                                        m_soloMarcadores ? naranja : secundario));
    m_marcadores->setToolTip(m_soloMarcadores ? tr("Quitar filtro de marcador")
                                              : tr("Mostrar sólo escenas con marcador"));
    m_notas->setIcon(Iconos::icono(m_soloNotas ? QStringLiteral("text.bubble.fill")
                                               : QStringLiteral("text.bubble"),
                                   m_soloNotas ? azul : secundario));
    m_notas->setToolTip(m_soloNotas ? tr("Quitar filtro de notas")
                                    : tr("Mostrar sólo escenas con notas"));
    const bool derecha = PreferenciasEditor::shared().panelEscenasDerecha();
    m_lado->setIcon(Iconos::icono(
        derecha ? QStringLiteral("sidebar.left") : QStringLiteral("sidebar.right"), secundario));
    m_lado->setToolTip(derecha ? tr("Enviar a la izquierda") : tr("Enviar a la derecha"));
}

void PanelIndiceEscenas::actualizarAncho()
{
    setFixedWidth(int(std::lround(anchoMostrado())));
    // The list's scroll bar may have come or gone at the same width.
    colocarTitulos();
}

void PanelIndiceEscenas::colocarAsa()
{
    // Over the edge that faces the text.
    const bool derecha = PreferenciasEditor::shared().panelEscenasDerecha();
    m_asa->setGeometry(derecha ? 0 : width() - anchoAsa, 0, anchoAsa, height());
    m_asa->raise();
}

void PanelIndiceEscenas::elegir(const QString &id)
{
    if (m_seleccionada == id)
        return;
    m_seleccionada = id;
    m_modelo->ponerSeleccionada(id);
    mostrarDetalle();
}

void PanelIndiceEscenas::seguirSeleccionada()
{
    if (!m_seleccionada)
        return;
    const QList<FilaEscena> &filas = m_modelo->filas();
    for (qsizetype i = 0; i < filas.size(); ++i) {
        if (filas.at(i).id == *m_seleccionada) {
            m_lista->selectionModel()->setCurrentIndex(m_modelo->index(int(i)),
                                                       QItemSelectionModel::NoUpdate);
            return;
        }
    }
}

void PanelIndiceEscenas::mostrarDetalle()
{
    std::optional<FilaEscena> elegida;
    if (m_seleccionada && m_control) {
        // Unfiltered: a selected scene stays in the detail when a filter hides its row.
        for (const FilaEscena &fila : m_control->filasEscenas.value()) {
            if (fila.id == *m_seleccionada) {
                elegida = fila;
                break;
            }
        }
    }
    if (m_detalle && (!elegida || m_detalle->fila().id != elegida->id))
        delete m_detalle; // it saves as it goes
    if (!elegida) {
        m_areaDetalle->setCurrentWidget(m_sinDetalle);
        return;
    }
    if (!m_detalle) {
        const auto texto = m_colores.constFind(elegida->clave);
        const std::optional<QColor> color
            = texto == m_colores.cend() ? std::nullopt : EstiloGuion::color(*texto);
        m_detalle = new DetalleEscena(*m_control, *elegida,
                                      color.value_or(QColor::fromRgbF(0.83, 0.83, 0.83)));
        m_areaDetalle->addWidget(m_detalle);
    }
    m_areaDetalle->setCurrentWidget(m_detalle);
}

void PanelIndiceEscenas::reiniciar()
{
    m_soloMarcadores = false;
    m_soloNotas = false;
    m_seleccionada.reset();
    m_modelo->ponerSeleccionada(std::nullopt);
    actualizarBotones();
    actualizarFilas();
}

void PanelIndiceEscenas::arrastrarAncho(std::optional<double> desplazamiento)
{
    if (!desplazamiento) {
        m_anchoAlEmpezar.reset();
        return;
    }
    if (!m_anchoAlEmpezar)
        m_anchoAlEmpezar = anchoMostrado();
    // Dragging towards the text widens the panel.
    const bool derecha = PreferenciasEditor::shared().panelEscenasDerecha();
    const double ancho
        = derecha ? *m_anchoAlEmpezar - *desplazamiento : *m_anchoAlEmpezar + *desplazamiento;
    m_ancho = anchoLimitado(ancho, m_control ? m_control->anchoEditor.value() : 1200.0);
    QSettings().setValue(claveAncho, *m_ancho);
    actualizarAncho();
}

void PanelIndiceEscenas::arrastrarDivisor(std::optional<double> desplazamiento)
{
    if (!desplazamiento) {
        m_fraccionAlEmpezar.reset();
        return;
    }
    if (!m_fraccionAlEmpezar)
        m_fraccionAlEmpezar = m_fraccionTabla;
    const double disponible = std::max(m_cuerpo->height() - altoDivisor, 1);
    m_fraccionTabla = std::clamp(*m_fraccionAlEmpezar + *desplazamiento / disponible,
                                 fraccionMinima, fraccionMaxima);
    QSettings().setValue(claveFraccion, m_fraccionTabla);
    m_cuerpo->colocar();
}
