// The editor layout of the native editor window: the bars, the main row with its side panels,
// the overlays over the row and the pages, and the window's sheets.

#include "EditorNativo.h"

#include "asistente/AvisoListoIa.h"
#include "asistente/AvisoTraduccion.h"
#include "asistente/HojasNexvia.h"
#include "asistente/PastillasNexvia.h"
#include "consultor/ControlCorvalis.h"
#include "consultor/PanelCorvalis.h"
#include "editor/AnimacionBarras.h"
#include "editor/AvisoEnfoque.h"
#include "editor/BarraDuracion.h"
#include "editor/BarraHerramientas.h"
#include "editor/BarraNegra.h"
#include "editor/Busqueda.h"
#include "editor/CapsulaAviso.h"
#include "editor/ControlEditor.h"
#include "editor/CuadroBusqueda.h"
#include "editor/EditorTexto.h"
#include "editor/SugerenciasIa.h"
#include "escenas/PanelIndiceEscenas.h"
#include "escritura/CorrectorGuion.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/LecturaVozAlta.h"
#include "escritura/PanelLectura.h"
#include "escritura/RelojSprint.h"
#include "escritura/SprintFlotante.h"
#include "notas/AvisoRevision.h"
#include "notas/PanelNotas.h"
#include "notas/PanelRevisiones.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/PreferenciasEditor.h"

#include <QAction>
#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int altoFranja = 60; // pt, the focus-mode strip over the top of the row

// A slot that a later part of the window fills; until then it holds nothing and shows nothing.
QWidget *ranura(const QString &nombre, QWidget *padre = nullptr)
{
    auto *vacia = new QWidget(padre);
    vacia->setObjectName(nombre);
    auto *columna = new QVBoxLayout(vacia);
    columna->setContentsMargins(0, 0, 0, 0);
    vacia->hide();
    return vacia;
}

QWidget *divisor(const QString &nombre, QWidget *padre)
{
    auto *linea = new QWidget(padre);
    linea->setObjectName(nombre);
    linea->setFixedWidth(1);
    linea->setAutoFillBackground(true);
    linea->setBackgroundRole(QPalette::Mid);
    return linea;
}

// The consultant's panel stands in its slot while its action is checked, and goes with it.
void ponerConsultor(QWidget &ranura, AccionesEditor &acciones, SesionGuion &sesion)
{
    PanelCorvalis *panel = ranura.findChild<PanelCorvalis *>(QString(), Qt::FindDirectChildrenOnly);
    const bool mostrado = acciones.abierta(ControlCorvalis::panel);
    if (mostrado && !panel)
        ranura.layout()->addWidget(new PanelCorvalis(sesion.corvalis(), sesion, acciones));
    else if (!mostrado && panel)
        delete panel;
}

QWidget *tarjetaImportacion(QWidget *padre)
{
    auto *tarjeta = new QWidget(padre);
    tarjeta->setObjectName(QStringLiteral("importandoPdf"));
    tarjeta->setAttribute(Qt::WA_StyledBackground);
    tarjeta->setStyleSheet(QStringLiteral(
        "#importandoPdf { background: rgba(246, 246, 246, 235); border-radius: 12px; }"));
    auto *columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(20, 20, 20, 20);
    auto *giro = new QProgressBar;
    giro->setRange(0, 0); // no known end: a busy indicator
    giro->setTextVisible(false);
    giro->setFixedWidth(160);
    auto *texto = new QLabel(EditorNativo::tr("Importando PDF…"));
    texto->setObjectName(QStringLiteral("texto"));
    texto->setAlignment(Qt::AlignCenter);
    columna->addWidget(giro, 0, Qt::AlignCenter);
    columna->addWidget(texto, 0, Qt::AlignCenter);
    tarjeta->hide();
    return tarjeta;
}

// The card shows while any import runs; it names the PDF when that is what is being read.
void mostrarImportacion(QWidget *tarjeta, const SesionGuion &sesion)
{
    if (auto *texto = tarjeta->findChild<QLabel *>(QStringLiteral("texto")))
        texto->setText(sesion.importando() && !sesion.importandoPdf()
                           ? EditorNativo::tr("Importando…")
                           : EditorNativo::tr("Importando PDF…"));
    tarjeta->setVisible(sesion.importando() || sesion.importandoPdf());
}

// A transparent strip that only listens for the pointer coming in.
class FranjaEnfoque : public QWidget
{
public:
    FranjaEnfoque(std::function<void()> alEntrar, QWidget *padre)
        : QWidget(padre)
        , m_alEntrar(std::move(alEntrar))
    {
        setObjectName(QStringLiteral("franjaEnfoque"));
        setMouseTracking(true);
    }

protected:
    void enterEvent(QEnterEvent *evento) override
    {
        QWidget::enterEvent(evento);
        m_alEntrar();
    }

private:
    std::function<void()> m_alEntrar;
};

// Places `capa` by its size hint inside `area`, by `alineacion`, `margen` from the edges.
void colocar(QWidget *capa, const QRect &area, Qt::Alignment alineacion, QMargins margen)
{
    const QRect dentro = area.marginsRemoved(margen);
    // The size the layer will really take, so that its aligned edge lands where asked.
    const QSize tamano = capa->sizeHint()
                             .expandedTo(capa->minimumSize())
                             .boundedTo(capa->maximumSize())
                             .boundedTo(dentro.size())
                             .expandedTo(QSize(0, 0));
    QPoint origen = dentro.topLeft();
    if (alineacion & Qt::AlignRight)
        origen.setX(dentro.right() + 1 - tamano.width());
    else if (alineacion & Qt::AlignHCenter)
        origen.setX(dentro.left() + (dentro.width() - tamano.width()) / 2);
    if (alineacion & Qt::AlignBottom)
        origen.setY(dentro.bottom() + 1 - tamano.height());
    else if (alineacion & Qt::AlignVCenter)
        origen.setY(dentro.top() + (dentro.height() - tamano.height()) / 2);
    capa->setGeometry(QRect(origen, tamano));
    capa->raise();
}

} // namespace

void EditorNativo::construirEditor()
{
    m_areaEditor = new QWidget;
    m_areaEditor->setObjectName(QStringLiteral("editor"));
    auto *pila = new QVBoxLayout(m_areaEditor);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    // The revision banner decides itself whether it shows anything.
    pila->addWidget(new AvisoRevision(*m_sesion, *m_control));

    m_barras = new QWidget;
    m_barras->setObjectName(QStringLiteral("barras"));
    auto *columnaBarras = new QVBoxLayout(m_barras);
    columnaBarras->setContentsMargins(0, 0, 0, 0);
    columnaBarras->setSpacing(0);
    auto *barraNegra = new BarraNegra(*m_sesion, *m_control);
    // The chevron's flip slides the bars; a change from elsewhere (the menus) does not.
    connect(barraNegra, &BarraNegra::alternandoBarras, this, [this] { m_animarBarras = true; });
    m_barraNegra = barraNegra;
    // The assistant's pills, for a cloud script; their slot comes and goes with them.
    if (!m_sesion->esLocal()) {
        QWidget *ranuraPastillas = barraNegra->ranuraPastillas();
        auto *pastillas = new PastillasNexvia(
            m_sesion->nexvia(), m_control->acciones().hoja(HojasNexvia::revision), ranuraPastillas);
        ranuraPastillas->layout()->addWidget(pastillas);
        ranuraPastillas->setVisible(pastillas->hayAlgo());
        connect(pastillas, &PastillasNexvia::hayAlgoCambiado, ranuraPastillas,
                &QWidget::setVisible);
    }
    m_barraHerramientas = new BarraHerramientas(*m_sesion, *m_control);
    m_barraDuracion = new BarraDuracion(*m_sesion, *m_control);
    m_animacionBarras = new AnimacionBarras(this);
    columnaBarras->addWidget(m_barraNegra);
    columnaBarras->addWidget(m_barraHerramientas);
    columnaBarras->addWidget(m_barraDuracion);
    m_barras->installEventFilter(this);
    pila->addWidget(m_barras);

    m_fila = new QWidget;
    m_fila->setObjectName(QStringLiteral("fila"));
    m_disposicionFila = new QHBoxLayout(m_fila);
    m_disposicionFila->setContentsMargins(0, 0, 0, 0);
    m_disposicionFila->setSpacing(0);
    m_fila->installEventFilter(this);
    pila->addWidget(m_fila, 1);

    auto *indice
        = new PanelIndiceEscenas(*m_control, m_sesion->configuracion().coloresTipoEscena, m_fila);
    connect(m_sesion, &SesionGuion::configuracionCambiada, indice,
            [indice, this] { indice->ponerColores(m_sesion->configuracion().coloresTipoEscena); });
    // Rows read the heading texts from the session, whose lines reach it a moment after the
    // pages were laid out again for the same keystrokes: they are brought up to date then too.
    connect(m_sesion, &SesionGuion::renglonesCambiados, indice, [this] {
        ControlEditor &c = *m_control;
        if (!c.acciones().abierta(u"indiceEscenas") || !c.vista || !c.calculaFilas())
            return;
        const QList<FilaEscena> filas = c.calcularFilas(*c.vista, m_sesion->renglones());
        if (filas != c.filasEscenas.value())
            c.filasEscenas = filas;
    });
    m_indice = indice;
    m_editor = new EditorTexto(*m_sesion, *m_control, m_fila);
    m_editor->installEventFilter(this);
    connect(m_editor, &EditorTexto::anchoPaginasCambiado, this, [this] {
        if (isVisible())
            medirFila();
    });
    // The assistant works on cloud scripts only: a local one shows no suggestions.
    if (!m_sesion->esLocal())
        new SugerenciasIa(*m_sesion, *m_editor);
    m_revisiones = new PanelRevisiones(*m_sesion, *m_control, m_fila);
    m_notas = new PanelNotas(*m_sesion, *m_control, m_fila);
    m_consultor = ranura(QStringLiteral("panelConsultor"), m_fila);
    m_divisorIndice = divisor(QStringLiteral("divisorIndice"), m_fila);
    m_divisorRevisiones = divisor(QStringLiteral("divisorRevisiones"), m_fila);
    m_divisorNotas = divisor(QStringLiteral("divisorNotas"), m_fila);
    m_divisorConsultor = divisor(QStringLiteral("divisorConsultor"), m_fila);

    // Overlays of the pages, then of the row, each later one above the earlier ones.
    m_sprintFlotante = new SprintFlotante(EscrituraGuion::de(*m_sesion), m_editor);
    auto *cuadroBusqueda = new CuadroBusqueda(*m_control->busqueda, m_fila);
    cuadroBusqueda->ponerSoloLectura(m_sesion->soloLectura());
    connect(m_sesion, &SesionGuion::soloLecturaCambiado, cuadroBusqueda,
            [this, cuadroBusqueda] { cuadroBusqueda->ponerSoloLectura(m_sesion->soloLectura()); });
    m_cuadroBusqueda = cuadroBusqueda;
    m_franjaEnfoque = new FranjaEnfoque([this] { alEntrarFranja(); }, m_fila);
    m_relojSprint = ranura(QStringLiteral("relojSprint"), m_fila);
    // In focus mode the clock stands for the sprint whatever its display.
    m_relojSprint->layout()->addWidget(new RelojSprint(EscrituraGuion::de(*m_sesion), true));
    m_panelLectura = ranura(QStringLiteral("panelLectura"), m_fila);
    LecturaVozAlta *lectura = m_control->lectura;
    m_panelLectura->layout()->addWidget(new PanelLectura(*lectura));
    // The panel is shown while the engine is open; its size follows its content.
    connect(lectura, &LecturaVozAlta::estadoCambiado, m_panelLectura, [this, lectura] {
        m_panelLectura->setVisible(lectura->abierta());
        colocarCapas();
    });
    connect(lectura, &LecturaVozAlta::repartoCambiado, m_panelLectura, [this] { colocarCapas(); });
    m_capsula = new CapsulaAviso(m_fila);
    if (m_sesion->esLocal()) {
        m_avisoTraduccion = ranura(QStringLiteral("avisoTraduccion"), m_fila);
        m_avisoListoIa = ranura(QStringLiteral("avisoListoIa"), m_fila);
    } else {
        // The translation's banner lies under the results notice.
        auto *avisoTraduccion = new AvisoTraduccion(m_sesion->nexvia(), m_fila);
        connect(avisoTraduccion, &AvisoTraduccion::cambiado, this, &EditorNativo::colocarCapas);
        m_avisoTraduccion = avisoTraduccion;
        auto *avisoListo = new AvisoListoIa(
            m_sesion->nexvia(), m_control->acciones().hoja(HojasNexvia::revision), m_fila);
        connect(avisoListo, &AvisoListoIa::mostradoCambiado, this, &EditorNativo::colocarCapas);
        m_avisoListoIa = avisoListo;
    }
    m_tarjetaPdf = tarjetaImportacion(m_fila);

    observarDisposicion();
    ordenarBarras();
    ordenarFila();
    registrarHojas();
    mostrarCapsula();
    mostrarImportacion(m_tarjetaPdf, *m_sesion);
}

void EditorNativo::observarDisposicion()
{
    PreferenciasEditor &preferencias = PreferenciasEditor::shared();
    connect(&preferencias, &PreferenciasEditor::barrasOcultasCambiado, this,
            &EditorNativo::ordenarBarras);
    connect(&preferencias, &PreferenciasEditor::barraMinutosCambiado, this,
            &EditorNativo::ordenarBarras);
    connect(&preferencias, &PreferenciasEditor::panelEscenasDerechaCambiado, this,
            &EditorNativo::ordenarFila);
    connect(m_control, &ControlEditor::enfoqueCambiado, this, &EditorNativo::ordenarBarras);
    connect(m_control, &ControlEditor::enfoqueCambiado, this, &EditorNativo::ordenarFila);
    connect(m_control, &ControlEditor::menusEnfoqueCambiado, this, &EditorNativo::ordenarBarras);
    connect(m_control, &ControlEditor::prefsEnfoqueCambiadas, this, &EditorNativo::colocarCapas);
    // The notes panel comes and goes from its menu entry; the revisions panel is only opened
    // there, and closes from its own button; the consultant's comes with the consultant.
    AccionesEditor &acciones = m_control->acciones();
    for (QAction *panel :
         {&acciones.hoja(QStringLiteral("revisionesAnteriores")),
          &acciones.panel(QStringLiteral("panelNotas")), &acciones.panel(ControlCorvalis::panel)})
        connect(panel, &QAction::toggled, this, &EditorNativo::ordenarFila);
    connect(&acciones.panel(QStringLiteral("indiceEscenas")), &QAction::toggled, this, [this] {
        ordenarFila();
        // The index shows scene rows from the layout: opening it asks for one pagination.
        if (m_control->acciones().abierta(u"indiceEscenas") && m_control->vista)
            m_control->vista->programarPaginacion();
    });
    for (auto senal : {&ControlEditor::avisoBreveCambiado, &ControlEditor::enfoqueCambiado,
                       &ControlEditor::menusEnfoqueCambiado})
        connect(m_control, senal, this, &EditorNativo::mostrarCapsula);
    for (auto senal : {&SesionGuion::falloArchivoCambiado, &SesionGuion::soloLecturaCambiado})
        connect(m_sesion, senal, this, &EditorNativo::mostrarCapsula);
    for (auto senal : {&SesionGuion::importandoPdfCambiado, &SesionGuion::importandoCambiado}) {
        connect(m_sesion, senal, this, [this] {
            mostrarImportacion(m_tarjetaPdf, *m_sesion);
            colocarCapas();
        });
    }
}

void EditorNativo::ordenarBarras()
{
    const PreferenciasEditor &preferencias = PreferenciasEditor::shared();
    const bool enfoque = m_control->enfoque;
    const bool conBarras = !enfoque || m_control->menusEnfoque;
    m_barras->setVisible(conBarras);
    const bool animado = std::exchange(m_animarBarras, false) && m_barras->isVisible();
    m_animacionBarras->ordenar(
        {{m_barraHerramientas, !preferencias.barrasOcultas()},
         {m_barraDuracion, !preferencias.barrasOcultas() && preferencias.barraMinutos()}},
        animado);
    colocarCapas();
}

void EditorNativo::ordenarFila()
{
    // Focus mode leaves the pages alone; the index comes back as it was when it ends.
    const bool indice = m_control->acciones().abierta(u"indiceEscenas") && !m_control->enfoque;
    const bool derecha = PreferenciasEditor::shared().panelEscenasDerecha();
    // Left to right; the pages take the width the side items leave.
    QList<QWidget *> visibles;
    if (indice && !derecha)
        visibles << m_indice << m_divisorIndice;
    visibles << m_editor;
    if (indice && derecha)
        visibles << m_divisorIndice << m_indice;
    if (m_control->acciones().abierta(u"revisionesAnteriores"))
        visibles << m_divisorRevisiones << m_revisiones;
    if (m_control->acciones().abierta(u"panelNotas"))
        visibles << m_divisorNotas << m_notas;
    ponerConsultor(*m_consultor, m_control->acciones(), *m_sesion);
    if (m_control->acciones().abierta(ControlCorvalis::panel))
        visibles << m_divisorConsultor << m_consultor;

    while (m_disposicionFila->count() > 0)
        delete m_disposicionFila->takeAt(0);
    for (QWidget *lado : {m_indice, m_divisorIndice, m_divisorRevisiones, m_revisiones,
                          m_divisorNotas, m_notas, m_divisorConsultor, m_consultor}) {
        if (!visibles.contains(lado))
            lado->hide();
    }
    for (QWidget *elemento : std::as_const(visibles)) {
        m_disposicionFila->addWidget(elemento, elemento == m_editor ? 1 : 0);
        elemento->show();
    }
    if (isVisible())
        medirFila();
    colocarCapas();
}

void EditorNativo::medirFila()
{
    const int fila = m_fila->width();
    m_control->anchoEditor = fila;
    // The pages keep the width that shows their sheets whole, and the other side items theirs;
    // the index takes what is left.
    int otros = 0;
    for (QWidget *lado : {m_divisorIndice, m_divisorRevisiones, m_revisiones, m_divisorNotas,
                          m_notas, m_divisorConsultor, m_consultor}) {
        if (!lado->isHidden())
            otros += std::max(lado->minimumWidth(), lado->minimumSizeHint().width());
    }
    m_control->anchoLibreIndice = fila - m_editor->anchoPaginas() - otros;
}

void EditorNativo::colocarCapas()
{
    if (!m_fila)
        return;
    const QRect fila = m_fila->rect();
    const QRect paginas = m_editor->geometry();

    // Over the pages: the floating sprint covers the text area itself, outside focus mode.
    const bool enfoque = m_control->enfoque;
    m_sprintFlotante->permitir(!enfoque);
    colocar(m_cuadroBusqueda, paginas, Qt::AlignTop | Qt::AlignRight, {0, 12, 24, 0});

    // Over the row.
    m_franjaEnfoque->setGeometry(0, 0, fila.width(), altoFranja);
    m_franjaEnfoque->setVisible(enfoque && !m_control->menusEnfoque);
    m_franjaEnfoque->raise();
    m_relojSprint->setVisible(enfoque && m_control->prefsEnfoque.value().mostrarSprint);
    colocar(m_relojSprint, fila, Qt::AlignBottom | Qt::AlignRight, {16, 16, 16, 16});
    if (auto *lectura = m_panelLectura->findChild<PanelLectura *>())
        lectura->ajustarA(fila.height() - 40);
    colocar(m_panelLectura, fila, Qt::AlignBottom | Qt::AlignRight, {20, 20, 20, 20});
    colocar(m_capsula, fila, Qt::AlignBottom | Qt::AlignHCenter, {0, 0, 0, 24});
    colocar(m_avisoTraduccion, fila, Qt::AlignBottom | Qt::AlignLeft, {});
    colocar(m_avisoListoIa, fila, Qt::AlignBottom | Qt::AlignHCenter, {});
    colocar(m_tarjetaPdf, fila, Qt::AlignCenter, {});
}

// The brief notice. In focus mode with the bars away the saved state cannot be seen, so a file
// that cannot be written is told here instead, for as long as that lasts.
void EditorNativo::mostrarCapsula()
{
    std::optional<QString> texto = m_control->avisoBreve.value();
    if (!texto && m_control->enfoque && !m_control->menusEnfoque && !m_sesion->soloLectura())
        texto = m_sesion->falloArchivo();
    m_capsula->mostrar(texto);
    colocarCapas();
}

void EditorNativo::alEntrarFranja()
{
    // Leaving the strip before the wait is over does not stop it.
    QPointer<ControlEditor> control(m_control);
    QTimer::singleShot(esperaMenusEnfoque, m_control, [control] {
        if (control && control->enfoque)
            control->menusEnfoque = true;
    });
}

bool EditorNativo::eventFilter(QObject *objeto, QEvent *evento)
{
    if ((objeto == m_fila || objeto == m_editor)
        && (evento->type() == QEvent::Resize || evento->type() == QEvent::Move)) {
        if (objeto == m_fila && isVisible())
            medirFila();
        colocarCapas();
    } else if (objeto == m_fila && evento->type() == QEvent::Show) {
        medirFila();
    } else if (objeto == m_barras && evento->type() == QEvent::Leave && m_control->enfoque) {
        // In focus mode the bars stay only while the pointer is over them.
        m_control->menusEnfoque = false;
    }
    return QWidget::eventFilter(objeto, evento);
}

void EditorNativo::registrarHojas()
{
    ControlEditor &c = *m_control;
    // The window's own sheet: the focus-mode options over the row. The areas register theirs
    // when the application makes the window (aplicacion/Areas.h).
    m_hojas->bandera(QStringLiteral("avisoEnfoque"), QBindable<bool>(&c.avisoEnfoque),
                     [&c](QWidget *padre) { return new AvisoEnfoque(c, padre); });
}
