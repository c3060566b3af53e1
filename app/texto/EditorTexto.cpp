#include "EditorTexto.h"

#include "impresion/EncabezadosPagina.h"
#include "impresion/Exportar.h"
#include "impresion/PdfGuion.h"

#include "CoordinadorEditor.h"
#include "DisposicionGuion.h"
#include "EstiloGuion.h"
#include "Lienzo.h"
#include "SugerenciasGuion.h"
#include "VistaGuion.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "escenas/GruposEscenas.h"
#include "escenas/IndiceEscenas.h"
#include "escritura/EscrituraGuion.h"
#include "notas/DibujoNotas.h"
#include "notas/MarcasRevision.h"
#include "sesion/SesionGuion.h"

#include "comun/Error.h"
#include "modelo/NumeracionEscenas.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonArray>
#include <QLocale>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The pages show at zoom × 4/3: a point of the script is 4/3 of a screen pixel at zoom 1.
constexpr double ampliacionPorZoom = 4.0 / 3.0;

const Renglon *renglonCon(const QList<Renglon> &renglones, const QString &id)
{
    const auto it = std::find_if(renglones.cbegin(), renglones.cend(),
                                 [&id](const Renglon &r) { return r.id == id; });
    return it == renglones.cend() ? nullptr : &*it;
}

std::optional<qint64> entero(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return std::nullopt;
    return static_cast<qint64>(valor.toDouble());
}

std::optional<qint64> idUsuario(const SesionGuion &sesion)
{
    return sesion.usuario() ? std::optional<qint64>(sesion.usuario()->id) : std::nullopt;
}

bool conPropuestas(const QList<Renglon> &renglones)
{
    return std::any_of(renglones.cbegin(), renglones.cend(), [](const Renglon &r) {
        return r.resto.contains(QStringLiteral("propuesta"))
            || r.resto.contains(QStringLiteral("propuestasNuevas"));
    });
}

// Today as the header and footer placeholders show it: day, full month name and year.
QString fechaDeHoy()
{
    return QLocale(QStringLiteral("es_MX"))
        .toString(QDate::currentDate(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

QCoro::Task<> guardarAhora(QPointer<SesionGuion> sesion)
{
    if (!sesion)
        co_return;
    co_await sesion->enviar();
    if (sesion)
        co_await sesion->guardar(false);
}

QCoro::Task<> limpiarMarca(QPointer<SesionGuion> sesion, RevisionGuion::Marca marca)
{
    if (sesion)
        co_await sesion->limpiarRevision(std::move(marca));
}

} // namespace

EditorTexto::EditorTexto(SesionGuion &sesion, ControlEditor &control, QWidget *padre)
    : QWidget(padre)
    , sesion_(&sesion)
    , control_(&control)
{
    setObjectName(QStringLiteral("editorTexto"));
    // The catalogue's elements are underlined in the text unless the script's settings say no.
    marcasCatalogo = &Desglose::marcas;
    construir();
    instalarLlamadas();
    observar();
    programarActualizacion();
}

EditorTexto::~EditorTexto() = default;

void EditorTexto::construir()
{
    SesionGuion &sesion = *sesion_;
    ControlEditor &control = *control_;
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    // 1-4. The text view is its own scroll area; its text keeps no undo history, the session's
    // history is the script's.
    vista_ = new VistaGuion(this);
    vista_->setObjectName(QStringLiteral("vistaGuion"));
    SugerenciasGuion::instalar(*vista_);
    columna->addWidget(vista_);
    coordinador_ = new CoordinadorEditor(sesion, control, this);
    vista_->ponerEditable(!sesion.soloLectura());
    vista_->mostrar(sesion.renglones());
    vista_->ponerCursor(QTextCursor(vista_->documento()));

    // 5-6. The canvas joins the text view's scene behind the text.
    lienzo_ = new Lienzo(*vista_);
    lienzo_->configuracion = sesion.configuracion();
    vista_->ponerConfiguracion(sesion.configuracion());
    lienzo_->control = &control;
    DibujoNotas::instalar(lienzo_->dibujo);
    lienzo_->dibujo.grupos = &GruposEscenas::dibujar;
    lienzo_->dibujo.marcaAgua = &EncabezadosPagina::dibujarMarcaAgua;
    lienzo_->dibujo.encabezados = [](QPainter &pintor, int pagina, const QJsonObject &configuracion,
                                     const Lienzo::DatosDocumento &datos, const QRectF &hoja) {
        EncabezadosPagina::dibujar(pintor,
                                   EncabezadosPagina::casillas(pagina, configuracion, datos), hoja);
    };
    control.sesion = &sesion;

    // 7-8. Who writes new proposals, and whether this user owns the script.
    if (const std::optional<Usuario> &usuario = sesion.usuario())
        vista_->autorSugerencias = qMakePair(usuario->id, usuario->nombre);
    control.esDueno = sesion.rol() == u"propietario";

    // 9. Fetched in the background; the defaults stand until it answers.
    control.cargarPrefsEnfoque();

    // 11, 13.
    lienzo_->datosConfiguracion = sesion.datosConfiguracion();
    control.escritura = sesion.escritura();
    lienzo_->ponerNotasVisibles(sesion.configuracion().notasVisibles);

    // 14. Owner and notes permissions.
    control.usuario = sesion.usuario();
    control.permisosNotas
        = PermisosNotas {!sesion.soloLectura(), sesion.puedeComentar(), idUsuario(sesion)};
    if (const std::optional<SesionGuion::Dueno> &dueno = sesion.dueno()) {
        control.nombreDueno = dueno->nombre;
        control.idDueno = dueno->id;
    } else if (sesion.rol() == u"propietario" || sesion.esLocal()) {
        control.nombreDueno = sesion.usuario() ? sesion.usuario()->nombre : QString();
        control.idDueno = idUsuario(sesion);
    }

    // 16. Weak links both ways.
    coordinador_->vista = vista_;
    control.vista = vista_;
    control.busqueda->vista = vista_;

    // 20. Magnification follows the controller's zoom.
    vista_->ponerZoom(control.zoom());
    control.desplazable = vista_;

    // 22. The first pagination, once the view tree stands.
    QPointer<EditorTexto> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo] {
            if (yo)
                yo->alPaginar(yo->vista_->repaginar());
        },
        Qt::QueuedConnection);
}

void EditorTexto::instalarLlamadas()
{
    const QPointer<SesionGuion> sesion = sesion_;
    const QPointer<ControlEditor> control = control_;
    const QPointer<CoordinadorEditor> coordinador = coordinador_;
    const QPointer<VistaGuion> vista = vista_;
    const QPointer<Lienzo> lienzo = lienzo_;
    const QPointer<EditorTexto> yo(this);
    auto vaciar = [coordinador] {
        if (coordinador)
            coordinador->vaciar();
    };

    // The author of someone else's pending change of a line.
    vista_->propuestaAjena = [sesion](const QString &id) -> std::optional<QString> {
        if (!sesion)
            return std::nullopt;
        const Renglon *renglon = renglonCon(sesion->renglones(), id);
        if (!renglon || !renglon->resto.value(u"propuesta").isObject())
            return std::nullopt;
        const QJsonObject propuesta = renglon->resto.value(u"propuesta").toObject();
        if (entero(propuesta.value(u"autorId")) == idUsuario(*sesion))
            return std::nullopt;
        const QJsonValue nombre = propuesta.value(u"autorNombre");
        return nombre.isString() ? nombre.toString() : EditorTexto::tr("otra persona");
    };
    vista_->alAvisar = [control](const QString &texto) {
        if (control)
            control->avisar(texto);
    };
    control_->alVaciar = vaciar;
    // "pdf" is drawn from these very sheets; the other words are the core's formats. The notes
    // PDF has its own sheet.
    control_->alExportar = [sesion, control](const QString &formato) {
        if (!sesion || !control)
            return;
        if (formato == u"pdf" || formato == u"pdf-subrayado")
            PdfGuion::exportar(*sesion, *control, formato == u"pdf-subrayado");
        else if (formato != u"notas")
            Exportar::guardar(*sesion, *control, formato);
    };
    sesion_->setVaciarEditor(vaciar);
    control_->alMostrar = [vista, control](const QList<Renglon> &renglones) {
        if (!vista)
            return;
        vista->mostrar(renglones);
        vista->programarPaginacion();
        // The text shown again skips the change callback: the matches follow it here.
        if (control)
            control->busqueda->textoCambiado();
    };

    lienzo_->datosDocumento = [sesion] {
        Lienzo::DatosDocumento datos;
        if (sesion) {
            datos.titulo = sesion->titulo();
            datos.autor = sesion->autor();
            datos.version = sesion->numeroTratamiento();
        }
        datos.fecha = fechaDeHoy();
        return datos;
    };
    lienzo_->notas = [sesion] {
        QList<Lienzo::NotasDeRenglon> lista;
        if (!sesion)
            return lista;
        for (const Renglon &renglon : sesion->renglones()) {
            QList<QJsonObject> notas;
            for (const QJsonValue &nota : renglon.resto.value(u"notas").toArray()) {
                if (nota.isObject())
                    notas.append(nota.toObject());
            }
            if (!notas.isEmpty())
                lista.append({renglon.id, notas});
        }
        return lista;
    };
    lienzo_->propuestas = [sesion] {
        return sesion ? ItemPropuesta::lista(sesion->renglones()) : QList<ItemPropuesta>();
    };
    control_->alResolverPropuesta
        = [sesion](const QString &elementoId, const std::optional<QString> &propuestaId,
                   bool aceptar) {
              if (sesion)
                  sesion->resolverPropuesta(elementoId, propuestaId, aceptar);
          };
    control_->alResolverTodas = [sesion](bool aceptar) {
        if (sesion)
            sesion->resolverTodas(aceptar);
    };
    lienzo_->alQuitarMarcador = [control](const QString &id) {
        if (control && control->alCambiarRenglon)
            control->alCambiarRenglon(id, [](Renglon &r) { r.resto.remove(u"marcador"); });
    };
    lienzo_->alLimpiarRevision = [sesion](const Lienzo::MarcaRevision &marca) {
        limpiarMarca(sesion, marca);
    };
    lienzo_->datosEscena = [sesion](const QString &id) -> Lienzo::DatosEscena {
        const Renglon *renglon = sesion ? renglonCon(sesion->renglones(), id) : nullptr;
        if (!renglon)
            return {};
        const QJsonValue marcador = renglon->resto.value(u"marcador");
        return {NumeracionEscenas::numero(*renglon), marcador.isBool() && marcador.toBool()};
    };

    vista_->alCambiarTexto = [coordinador, vista, control] {
        if (coordinador)
            coordinador->programar();
        if (vista)
            vista->programarPaginacion();
        if (!control)
            return;
        if (vista && vista->editado && control->escritura)
            control->escritura->marcarEscritura();
        if (control->menusEnfoque)
            control->menusEnfoque = false;
        control->busqueda->textoCambiado();
    };
    // A long paste is no writing: the count closes before it and starts again after it, each
    // time on the text as handed back.
    vista_->alPegarMucho = [vaciar, sesion](const std::function<void()> &pegar) {
        const QPointer<EscrituraGuion> escritura = sesion ? sesion->escritura() : nullptr;
        if (!escritura || !escritura->activo()) {
            pegar();
            return;
        }
        vaciar();
        escritura->confirmar(false);
        pegar();
        vaciar();
        if (escritura)
            escritura->adoptar();
    };
    // Focus mode's hooks: the dimming and the centred line follow the caret, Esc leaves.
    vista_->actualizarAtenuado = [vista](bool todo) {
        if (vista)
            vista->refrescarAtenuado(todo);
    };
    vista_->centrarRenglon = [vista] {
        if (vista)
            vista->centrarEnVista();
    };
    vista_->alEscape = [control] {
        if (!control || !control->enfoque)
            return false;
        control->salirEnfoque();
        return true;
    };
    vista_->alPaginar = [yo](int hojas) {
        if (yo)
            yo->alPaginar(hojas);
    };
    vista_->alCambiarTipo = [control](const QString &tipo) {
        if (control)
            control->tipoActual = tipo; // the property tells only when the type changed
    };
    vista_->accionesGrupo = [control](const QString &escenaId, QMenu *menu) {
        return control ? control->accionesGrupo(escenaId, menu) : QList<QAction *>();
    };
    vista_->anadirElemento = [control] {
        if (control)
            control->anadirElemento();
    };
    // A mark names the scene element by its own id, which is what the removal matches.
    vista_->quitarElemento = [control](const QString &itemId, const QString &escenaId) {
        if (control)
            control->cambiarEscena(
                escenaId,
                [itemId](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
                    return Desglose::quitar(itemId, indice, renglones);
                });
    };
    vista_->deshacer = [control](bool rehacer) {
        if (control && control->alDeshacer)
            control->alDeshacer(rehacer);
    };
    vista_->alRehacer = [control] {
        if (control && control->alDeshacer)
            control->alDeshacer(true);
    };
    control_->alDeshacer = [vaciar, sesion](bool rehacer) {
        vaciar();
        if (sesion)
            sesion->cambiarHistorial(rehacer);
    };
    control_->alCambiarRenglon
        = [vaciar, sesion, lienzo](const QString &id, const ControlEditor::CambioRenglon &cambio) {
              vaciar();
              if (!sesion)
                  return;
              QList<Renglon> renglones = sesion->renglones();
              const auto it = std::find_if(renglones.begin(), renglones.end(),
                                           [&id](const Renglon &r) { return r.id == id; });
              if (it == renglones.end())
                  return;
              cambio(*it);
              sesion->editar(renglones);
              if (lienzo)
                  lienzo->update();
          };
    control_->calcularFilas = IndiceEscenas::filasDeVista;
    control_->renglon = [sesion](const QString &id) -> std::optional<Renglon> {
        const Renglon *renglon = sesion ? renglonCon(sesion->renglones(), id) : nullptr;
        return renglon ? std::optional<Renglon>(*renglon) : std::nullopt;
    };
    control_->alGuardar = [vaciar, sesion] {
        vaciar();
        guardarAhora(sesion);
    };
}

void EditorTexto::observar()
{
    SesionGuion *sesion = sesion_;
    ControlEditor *control = control_;
    for (auto senal :
         {&SesionGuion::versionRemotaCambiada, &SesionGuion::renglonesCambiados,
          &SesionGuion::versionConfiguracionCambiada, &SesionGuion::versionRevisionCambiada,
          &SesionGuion::soloLecturaCambiado, &SesionGuion::puedeComentarCambiado,
          // Adding an element changes no text, yet moves its marks.
          &SesionGuion::versionDesgloseCambiada})
        connect(sesion, senal, this, &EditorTexto::programarActualizacion);
    for (auto senal : {&ControlEditor::vistaRevisionCambiada, &ControlEditor::sugiriendoCambiado,
                       &ControlEditor::zoomCambiado})
        connect(control, senal, this, &EditorTexto::programarActualizacion);

    // The margin's cards read the session's lines when they are drawn.
    connect(sesion, &SesionGuion::renglonesCambiados, lienzo_, [this] { lienzo_->update(); });
    // Night mode repaints the zone, the sheets and the text's colours at once.
    connect(&EstiloGuion::avisoModoNoche(), &AvisoModoNoche::cambiado, this, [this] {
        lienzo_->update();
        vista_->refrescarTodo();
    });
    // A pinch on the pages reaches the view's viewport.
    vista_->viewport()->installEventFilter(this);
}

void EditorTexto::ponerSugerenciasIa(const QStringList &ids)
{
    if (ids == sugerenciasIa_)
        return;
    sugerenciasIa_ = ids;
    programarActualizacion();
}

void EditorTexto::programarActualizacion()
{
    // Several fields of one operation change one after another (a version is raised before or
    // after the lines it stands for); the pass runs once they have all settled.
    if (actualizacionPedida_)
        return;
    actualizacionPedida_ = true;
    QMetaObject::invokeMethod(this, &EditorTexto::actualizar, Qt::QueuedConnection);
}

bool EditorTexto::viendoRevision() const
{
    return control_ && control_->vistaRevision.value().has_value();
}

void EditorTexto::actualizar()
{
    actualizacionPedida_ = false;
    // 1.
    if (!coordinador_->vista || !sesion_ || !control_)
        return;
    SesionGuion &sesion = *sesion_;
    ControlEditor &control = *control_;
    const bool revision = viendoRevision();

    // 2-3. A commenter types, always as proposals.
    const bool comentador = sesion.soloLectura() && sesion.puedeComentar();
    vista_->ponerEditable((!sesion.soloLectura() || comentador) && !revision);
    vista_->sugiriendo = comentador || control.sugiriendo;

    // 4. The canvas widens for the proposals column by itself when this changes.
    lienzo_->ponerHayPropuestas(conPropuestas(sesion.renglones()));

    // 5.
    if (sesion.versionRevision() != coordinador_->versionRevision) {
        coordinador_->versionRevision = sesion.versionRevision();
        vista_->programarPaginacion();
    }

    // 6. Pinch zoom reads its user default at every pinch, so the settings sheet's change holds
    // at once, even when it changed nothing in the script.

    // 7.
    if (sesion.versionConfiguracion() != coordinador_->versionConfiguracion) {
        coordinador_->versionConfiguracion = sesion.versionConfiguracion();
        lienzo_->configuracion = sesion.configuracion();
        lienzo_->datosConfiguracion = sesion.datosConfiguracion();
        lienzo_->ponerNotasVisibles(sesion.configuracion().notasVisibles);
        vista_->ponerConfiguracion(sesion.configuracion());
        lienzo_->update();
        vista_->programarPaginacion();
    }

    // 8.
    aplicarZoom();

    // 9. A previous revision on screen holds the version back, so what arrived meanwhile is
    // shown once the viewing ends.
    if (sesion.versionRemota() != coordinador_->versionMostrada && !revision) {
        coordinador_->versionMostrada = sesion.versionRemota();
        vista_->mostrar(sesion.renglones());
        vista_->programarPaginacion();
        control_->busqueda->textoCambiado();
    }

    // 10. Breakdown marks, none while a previous revision is on screen.
    Desglose::Marcas marcas;
    if (!revision) {
        const QList<Renglon> &renglones = sesion.renglones();
        const QMap<QString, QString> colores = sesion.configuracion().coloresDesglose;
        if (marcasCatalogo && sesion.configuracion().subrayadoDesglose)
            marcas = marcasCatalogo(renglones, colores);
        if (marcasAsistente) {
            const Desglose::Marcas asistente = marcasAsistente(renglones, colores);
            for (auto it = asistente.cbegin(); it != asistente.cend(); ++it)
                marcas[it.key()] += it.value();
        }
    }
    vista_->ponerMarcasDesglose(marcas);

    // 11. A group change touches line attributes only, which moves nothing on the pages: the
    // spans follow it without waiting for a pagination.
    ponerTramosGrupos(lienzo_->hojas());
}

void EditorTexto::ponerTramosGrupos(int hojas)
{
    if (!sesion_)
        return;
    const DisposicionGuion *disposicion = vista_->disposicion();
    QList<GruposEscenas::Tramo> tramos
        = GruposEscenas::tramos(vista_->escenas(), disposicion ? disposicion->alto() : 0, hojas,
                                sesion_->renglones(), sesion_->datosConfiguracion());
    if (tramos == lienzo_->tramosGrupos)
        return;
    lienzo_->tramosGrupos = std::move(tramos);
    lienzo_->update();
}

// The marks follow the screen: typing not yet read back counts, before its debounce fires.
// Reading it back here leaves the view as edited as it was and asks for no other pagination.
void EditorTexto::ponerMarcasRevision()
{
    const SesionGuion &sesion = *sesion_;
    const std::optional<QString> &color = sesion.colorRevision();
    lienzo_->colorRevision = color ? RevisionGuion::tinte(*color) : std::nullopt;
    lienzo_->revisionActiva = color && !sesion.revisionPausada();
    lienzo_->encabezadoRevision = sesion.encabezadoRevision();
    QList<RevisionGuion::Marca> marcas;
    if (color && !sesion.baseRevision().isEmpty() && !viendoRevision()) {
        const QList<Renglon> actuales
            = vista_->editado ? vista_->leerRenglones(sesion.renglones()) : sesion.renglones();
        marcas = RevisionGuion::marcasDe(*vista_,
                                         RevisionGuion::tramos(sesion.baseRevision(), actuales));
    }
    if (marcas == lienzo_->marcasRevision)
        return;
    lienzo_->marcasRevision = std::move(marcas);
    lienzo_->update();
}

void EditorTexto::aplicarZoom()
{
    ControlEditor &control = *control_;
    const double deseada = control.zoom() * ampliacionPorZoom;
    if (std::abs(vista_->zoom() * ampliacionPorZoom - deseada) <= 0.001)
        return;
    // The bridge's own change of magnification must not be carried back into the zoom.
    control.aplicandoZoom = true;
    const QPointF centro = vista_->mapToScene(vista_->viewport()->rect().center());
    vista_->ponerZoom(control.zoom());
    vista_->centerOn(centro);
    control.aplicandoZoom = false;
}

bool EditorTexto::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != vista_->viewport() || evento->type() != QEvent::NativeGesture)
        return QWidget::eventFilter(objeto, evento);
    const auto *gesto = static_cast<QNativeGestureEvent *>(evento);
    if (gesto->gestureType() != Qt::ZoomNativeGesture || !ControlEditor::zoomAlPellizcar())
        return QWidget::eventFilter(objeto, evento);
    // A pinch magnifies the pages at once and is carried into the controller's zoom, which
    // rounds it to whole percent; the next update pass then settles the view on that value.
    vista_->ponerZoom(vista_->zoom() * (1 + gesto->value()));
    if (control_ && !control_->aplicandoZoom)
        control_->seguirAmpliacion(vista_->zoom() * ampliacionPorZoom);
    return true;
}

void EditorTexto::alPaginar(int hojas)
{
    if (!sesion_ || !control_)
        return;
    ControlEditor &control = *control_;
    ponerMarcasRevision();
    ponerTramosGrupos(hojas);
    // 3. Scene rows are worked out only while the scene panel shows them.
    if (control.indiceAbierto() && control.calcularFilas) {
        const QList<FilaEscena> filas = control.calcularFilas(*vista_, sesion_->renglones());
        if (filas != control.filasEscenas.value())
            control.filasEscenas = filas;
    }
    // 4-5.
    lienzo_->ponerHojas(hojas);
    lienzo_->update();
    if (control.hojas != hojas)
        control.hojas = hojas;
}
