// The editor layout of the native editor window: the bars, the main row with its side panels,
// the overlays over the row and the pages, and the window's sheets.

#include "EditorNativo.h"

#include "ajustes/VistaConfiguracion.h"
#include "ajustes/VistaEncabezados.h"
#include "ajustes/VistaMarcaAgua.h"
#include "almacen/VistaCompartir.h"
#include "editor/AccionesEditor.h"
#include "editor/AnfitrionHojas.h"
#include "editor/AnimacionBarras.h"
#include "editor/AvisoEnfoque.h"
#include "editor/BarraDuracion.h"
#include "editor/BarraHerramientas.h"
#include "editor/BarraNegra.h"
#include "editor/Busqueda.h"
#include "editor/CapsulaAviso.h"
#include "editor/ControlEditor.h"
#include "editor/CuadroBusqueda.h"
#include "editor/HojaPendiente.h"
#include "editor/HojasProyecto.h"
#include "editor/PreferenciasEditor.h"
#include "escenas/PanelIndiceEscenas.h"
#include "escritura/CorrectorGuion.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/LecturaVozAlta.h"
#include "escritura/PanelLectura.h"
#include "escritura/RelojSprint.h"
#include "escritura/SprintFlotante.h"
#include "escritura/TarjetaSprint.h"
#include "escritura/VistaInicioSprint.h"
#include "escritura/VistaRevisarOrtografia.h"
#include "estadisticas/VistaEstadisticas.h"
#include "estadisticas/VistaEstructuras.h"
#include "menus/VistaAtajos.h"
#include "notas/AvisoRevision.h"
#include "notas/PanelNotas.h"
#include "notas/PanelRevisiones.h"
#include "notas/VistaAgregarNota.h"
#include "notas/VistaModoRevision.h"
#include "notas/VistaVerNota.h"
#include "personajes/VistaPersonajes.h"
#include "sesion/SesionGuion.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include <QAction>
#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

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
    areaEditor_ = new QWidget;
    areaEditor_->setObjectName(QStringLiteral("editor"));
    auto *pila = new QVBoxLayout(areaEditor_);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    // The revision banner decides itself whether it shows anything.
    pila->addWidget(new AvisoRevision(*sesion_, *control_));

    barras_ = new QWidget;
    barras_->setObjectName(QStringLiteral("barras"));
    auto *columnaBarras = new QVBoxLayout(barras_);
    columnaBarras->setContentsMargins(0, 0, 0, 0);
    columnaBarras->setSpacing(0);
    auto *barraNegra = new BarraNegra(*sesion_, *control_);
    // The chevron's flip slides the bars; a change from elsewhere (the menus) does not.
    connect(barraNegra, &BarraNegra::alternandoBarras, this, [this] { animarBarras_ = true; });
    barraNegra_ = barraNegra;
    barraHerramientas_ = new BarraHerramientas(*sesion_, *control_);
    barraDuracion_ = new BarraDuracion(*sesion_, *control_);
    animacionBarras_ = new AnimacionBarras(this);
    columnaBarras->addWidget(barraNegra_);
    columnaBarras->addWidget(barraHerramientas_);
    columnaBarras->addWidget(barraDuracion_);
    barras_->installEventFilter(this);
    pila->addWidget(barras_);

    fila_ = new QWidget;
    fila_->setObjectName(QStringLiteral("fila"));
    disposicionFila_ = new QHBoxLayout(fila_);
    disposicionFila_->setContentsMargins(0, 0, 0, 0);
    disposicionFila_->setSpacing(0);
    fila_->installEventFilter(this);
    pila->addWidget(fila_, 1);

    auto *indice
        = new PanelIndiceEscenas(*control_, sesion_->configuracion().coloresTipoEscena, fila_);
    connect(sesion_, &SesionGuion::configuracionCambiada, indice,
            [indice, this] { indice->ponerColores(sesion_->configuracion().coloresTipoEscena); });
    // Rows read the heading texts from the session, whose lines reach it a moment after the
    // pages were laid out again for the same keystrokes: they are brought up to date then too.
    connect(sesion_, &SesionGuion::renglonesCambiados, indice, [this] {
        ControlEditor &c = *control_;
        if (!c.acciones().abierta(u"indiceEscenas") || !c.vista || !c.calcularFilas)
            return;
        const QList<FilaEscena> filas = c.calcularFilas(*c.vista, sesion_->renglones());
        if (filas != c.filasEscenas.value())
            c.filasEscenas = filas;
    });
    indice_ = indice;
    editor_ = new EditorTexto(*sesion_, *control_, fila_);
    editor_->installEventFilter(this);
    revisiones_ = new PanelRevisiones(*sesion_, *control_, fila_);
    notas_ = new PanelNotas(*sesion_, *control_, fila_);
    consultor_ = ranura(QStringLiteral("panelConsultor"), fila_);
    divisorIndice_ = divisor(QStringLiteral("divisorIndice"), fila_);
    divisorRevisiones_ = divisor(QStringLiteral("divisorRevisiones"), fila_);
    divisorNotas_ = divisor(QStringLiteral("divisorNotas"), fila_);
    divisorConsultor_ = divisor(QStringLiteral("divisorConsultor"), fila_);

    // Overlays of the pages, then of the row, each later one above the earlier ones.
    sprintFlotante_ = new SprintFlotante(sesion_->escritura(), editor_);
    auto *cuadroBusqueda = new CuadroBusqueda(*control_->busqueda, fila_);
    cuadroBusqueda->ponerSoloLectura(sesion_->soloLectura());
    connect(sesion_, &SesionGuion::soloLecturaCambiado, cuadroBusqueda,
            [this, cuadroBusqueda] { cuadroBusqueda->ponerSoloLectura(sesion_->soloLectura()); });
    cuadroBusqueda_ = cuadroBusqueda;
    franjaEnfoque_ = new FranjaEnfoque([this] { alEntrarFranja(); }, fila_);
    relojSprint_ = ranura(QStringLiteral("relojSprint"), fila_);
    // In focus mode the clock stands for the sprint whatever its display.
    relojSprint_->layout()->addWidget(new RelojSprint(sesion_->escritura(), true));
    panelLectura_ = ranura(QStringLiteral("panelLectura"), fila_);
    LecturaVozAlta *lectura = control_->lectura;
    panelLectura_->layout()->addWidget(new PanelLectura(*lectura));
    // The panel is shown while the engine is open; its size follows its content.
    connect(lectura, &LecturaVozAlta::estadoCambiado, panelLectura_, [this, lectura] {
        panelLectura_->setVisible(lectura->abierta());
        colocarCapas();
    });
    connect(lectura, &LecturaVozAlta::repartoCambiado, panelLectura_, [this] { colocarCapas(); });
    capsula_ = new CapsulaAviso(fila_);
    avisoTraduccion_ = ranura(QStringLiteral("avisoTraduccion"), fila_);
    avisoListoIa_ = ranura(QStringLiteral("avisoListoIa"), fila_);
    tarjetaPdf_ = tarjetaImportacion(fila_);

    observarDisposicion();
    ordenarBarras();
    ordenarFila();
    registrarHojas();
    capsula_->mostrar(control_->avisoBreve.value());
    mostrarImportacion(tarjetaPdf_, *sesion_);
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
    connect(control_, &ControlEditor::enfoqueCambiado, this, &EditorNativo::ordenarBarras);
    connect(control_, &ControlEditor::enfoqueCambiado, this, &EditorNativo::ordenarFila);
    connect(control_, &ControlEditor::menusEnfoqueCambiado, this, &EditorNativo::ordenarBarras);
    connect(control_, &ControlEditor::prefsEnfoqueCambiadas, this, &EditorNativo::colocarCapas);
    // The notes panel comes and goes from its menu entry; the revisions panel is only opened
    // there, and closes from its own button.
    AccionesEditor &acciones = control_->acciones();
    for (QAction *panel : {&acciones.hoja(QStringLiteral("revisionesAnteriores")),
                           &acciones.panel(QStringLiteral("panelNotas"))})
        connect(panel, &QAction::toggled, this, &EditorNativo::ordenarFila);
    connect(&acciones.panel(QStringLiteral("indiceEscenas")), &QAction::toggled, this, [this] {
        ordenarFila();
        // The index shows scene rows from the layout: opening it asks for one pagination.
        if (control_->acciones().abierta(u"indiceEscenas") && control_->vista)
            control_->vista->programarPaginacion();
    });
    connect(control_, &ControlEditor::avisoBreveCambiado, this, [this] {
        capsula_->mostrar(control_->avisoBreve.value());
        colocarCapas();
    });
    for (auto senal : {&SesionGuion::importandoPdfCambiado, &SesionGuion::importandoCambiado}) {
        connect(sesion_, senal, this, [this] {
            mostrarImportacion(tarjetaPdf_, *sesion_);
            colocarCapas();
        });
    }
}

void EditorNativo::ordenarBarras()
{
    const PreferenciasEditor &preferencias = PreferenciasEditor::shared();
    const bool enfoque = control_->enfoque;
    const bool conBarras = !enfoque || control_->menusEnfoque;
    barras_->setVisible(conBarras);
    const bool animado = std::exchange(animarBarras_, false) && barras_->isVisible();
    animacionBarras_->ordenar(
        {{barraHerramientas_, !preferencias.barrasOcultas()},
         {barraDuracion_, !preferencias.barrasOcultas() && preferencias.barraMinutos()}},
        animado);
    colocarCapas();
}

void EditorNativo::ordenarFila()
{
    // Focus mode leaves the pages alone; the index comes back as it was when it ends.
    const bool indice = control_->acciones().abierta(u"indiceEscenas") && !control_->enfoque;
    const bool derecha = PreferenciasEditor::shared().panelEscenasDerecha();
    // Left to right; the pages take the width the side items leave.
    QList<QWidget *> visibles;
    if (indice && !derecha)
        visibles << indice_ << divisorIndice_;
    visibles << editor_;
    if (indice && derecha)
        visibles << divisorIndice_ << indice_;
    if (control_->acciones().abierta(u"revisionesAnteriores"))
        visibles << divisorRevisiones_ << revisiones_;
    if (control_->acciones().abierta(u"panelNotas"))
        visibles << divisorNotas_ << notas_;
    // The consultant's panel and its divider arrive with the consultant.

    while (disposicionFila_->count() > 0)
        delete disposicionFila_->takeAt(0);
    for (QWidget *lado : {indice_, divisorIndice_, divisorRevisiones_, revisiones_, divisorNotas_,
                          notas_, divisorConsultor_, consultor_}) {
        if (!visibles.contains(lado))
            lado->hide();
    }
    for (QWidget *elemento : std::as_const(visibles)) {
        disposicionFila_->addWidget(elemento, elemento == editor_ ? 1 : 0);
        elemento->show();
    }
    colocarCapas();
}

void EditorNativo::colocarCapas()
{
    if (!fila_)
        return;
    const QRect fila = fila_->rect();
    const QRect paginas = editor_->geometry();

    // Over the pages: the floating sprint covers the text area itself, outside focus mode.
    const bool enfoque = control_->enfoque;
    sprintFlotante_->permitir(!enfoque);
    colocar(cuadroBusqueda_, paginas, Qt::AlignTop | Qt::AlignRight, {0, 12, 24, 0});

    // Over the row.
    franjaEnfoque_->setGeometry(0, 0, fila.width(), altoFranja);
    franjaEnfoque_->setVisible(enfoque && !control_->menusEnfoque);
    franjaEnfoque_->raise();
    relojSprint_->setVisible(enfoque && control_->prefsEnfoque.value().mostrarSprint);
    colocar(relojSprint_, fila, Qt::AlignBottom | Qt::AlignRight, {16, 16, 16, 16});
    colocar(panelLectura_, fila, Qt::AlignBottom | Qt::AlignRight, {20, 20, 20, 20});
    colocar(capsula_, fila, Qt::AlignBottom | Qt::AlignHCenter, {0, 0, 0, 24});
    colocar(avisoTraduccion_, fila, Qt::AlignBottom | Qt::AlignLeft, {});
    colocar(avisoListoIa_, fila, Qt::AlignBottom | Qt::AlignHCenter, {});
    colocar(tarjetaPdf_, fila, Qt::AlignCenter, {});
}

void EditorNativo::alEntrarFranja()
{
    // Leaving the strip before the wait is over does not stop it.
    QPointer<ControlEditor> control(control_);
    QTimer::singleShot(esperaMenusEnfoque, control_, [control] {
        if (control && control->enfoque)
            control->menusEnfoque = true;
    });
}

bool EditorNativo::eventFilter(QObject *objeto, QEvent *evento)
{
    if ((objeto == fila_ || objeto == editor_)
        && (evento->type() == QEvent::Resize || evento->type() == QEvent::Move)) {
        if (objeto == fila_ && isVisible())
            control_->anchoEditor = fila_->width();
        colocarCapas();
    } else if (objeto == fila_ && evento->type() == QEvent::Show) {
        control_->anchoEditor = fila_->width();
    } else if (objeto == barras_ && evento->type() == QEvent::Leave && control_->enfoque) {
        // In focus mode the bars stay only while the pointer is over them.
        control_->menusEnfoque = false;
    }
    return QWidget::eventFilter(objeto, evento);
}

void EditorNativo::registrarHojas()
{
    AnfitrionHojas &h = *hojas_;
    ControlEditor &c = *control_;
    AccionesEditor &a = c.acciones();
    auto pendiente = [](const QString &herramienta) {
        return [herramienta](QWidget *padre) {
            return new HojaPendiente(herramienta, padre);
        };
    };

    // The sheets over the pages.
    if (EscrituraGuion *escritura = sesion_->escritura()) {
        QPointer<EscrituraGuion> e(escritura);
        h.bandera(
            QStringLiteral("inicioSprint"), escritura, &EscrituraGuion::inicioAbiertoCambiado,
            [e] { return e && e->inicioAbierto(); },
            [e] {
                if (e)
                    e->setInicioAbierto(false);
            },
            [e](QWidget *padre) { return new VistaInicioSprint(*e, padre); });
        // One card per ended sprint: the same sprint changing keeps its card.
        h.peticion<QString>(
            QStringLiteral("tarjetaSprint"), escritura, &EscrituraGuion::tarjetaCambiada,
            [e]() -> std::optional<QString> {
                if (!e || !e->tarjeta())
                    return std::nullopt;
                return e->tarjeta()->id;
            },
            [e] {
                // However the card closes, the ended sprint is seen and goes.
                if (e && e->tarjeta())
                    e->cerrarTarjeta();
            },
            [e](QWidget *padre, const QString &) {
                return new TarjetaSprint(*e, *e->tarjeta(), padre);
            });
    }
    h.hoja(a.hoja(QStringLiteral("encabezados")),
           [sesion = sesion_](QWidget *padre) { return new VistaEncabezados(*sesion, padre); });
    h.hoja(a.hoja(QStringLiteral("atajos")), [](QWidget *padre) { return new VistaAtajos(padre); });
    HojasProyecto::registrar(h, *sesion_, c);
    h.hoja(a.hoja(QStringLiteral("marcaAgua")),
           [sesion = sesion_](QWidget *padre) { return new VistaMarcaAgua(*sesion, padre); });
    h.hoja(a.hoja(QStringLiteral("configuracion")),
           [sesion = sesion_, control = control_](QWidget *padre) {
               return new VistaConfiguracion(*sesion, *control, padre);
           });
    h.hoja(a.hoja(QStringLiteral("revisarOrtografia")),
           [control = QPointer<ControlEditor>(control_)](QWidget *padre) -> QWidget * {
               if (!control)
                   return new HojaPendiente(tr("Revisar ortografía"), padre);
               return new VistaRevisarOrtografia(*control->corrector, padre);
           });
    h.peticion<NotaPendiente>(QStringLiteral("notaNueva"),
                              QBindable<std::optional<NotaPendiente>>(&c.notaNueva),
                              [control = &c](QWidget *padre, const NotaPendiente &nota) {
                                  return new VistaAgregarNota(
                                      nota,
                                      [control, nota](const QString &contenido) {
                                          control->guardarNota(nota, contenido);
                                      },
                                      control->usuario.has_value(), padre);
                              });
    h.peticion<NotaAbierta>(QStringLiteral("notaAbierta"),
                            QBindable<std::optional<NotaAbierta>>(&c.notaAbierta),
                            [control = &c](QWidget *padre, const NotaAbierta &abierta) {
                                return new VistaVerNota(abierta, *control, padre);
                            });

    // The sheets over the row.
    h.bandera(QStringLiteral("avisoEnfoque"), QBindable<bool>(&c.avisoEnfoque),
              [&c](QWidget *padre) { return new AvisoEnfoque(c, padre); });
    h.hoja(a.hoja(QStringLiteral("personajes")),
           [sesion = sesion_, control = control_](QWidget *padre) {
               return new VistaPersonajes(*sesion, *control, padre);
           });
    h.hoja(a.hoja(QStringLiteral("estructuras")),
           [sesion = sesion_](QWidget *padre) { return new VistaEstructuras(*sesion, padre); });
    h.hoja(a.hoja(QStringLiteral("estadisticas")),
           [sesion = sesion_, control = control_](QWidget *padre) {
               return new VistaEstadisticas(*sesion, *control, padre);
           });
    h.hoja(a.hoja(QStringLiteral("compartir")),
           [sesion = sesion_](QWidget *padre) { return new VistaCompartir(*sesion, padre); });
    h.hoja(a.hoja(QStringLiteral("modoRevision")),
           [sesion = sesion_, control = control_](QWidget *padre) {
               return new VistaModoRevision(*sesion, *control, padre);
           });
}
