#include "EditorTexto.h"

#include "editor/ArchivoGuion.h"
#include "impresion/EncabezadosPagina.h"
#include "impresion/Exportar.h"
#include "impresion/PdfGuion.h"

#include "Busqueda.h"
#include "ControlEditor.h"
#include "CoordinadorEditor.h"
#include "escenas/IndiceEscenas.h"
#include "escritura/CorrectorGuion.h"
#include "escritura/EscrituraGuion.h"
#include "escritura/LecturaVozAlta.h"
#include "notas/DibujoNotas.h"
#include "notas/MarcasRevision.h"
#include "sesion/SesionGuion.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/GruposEscenas.h"
#include "texto/Lienzo.h"
#include "texto/SugerenciasGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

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
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Where `caret` (a line's id and an offset in it) stands in the text of lines [desde, hasta) of
// `renglones`, read as one text with the lines parted by U+2029; nothing when it is elsewhere.
std::optional<qsizetype> caretEn(const QList<Renglon> &renglones, qsizetype desde, qsizetype hasta,
                                 const std::optional<QPair<QString, int>> &caret)
{
    if (!caret)
        return std::nullopt;
    qsizetype inicio = 0;
    for (qsizetype k = desde; k < hasta; ++k) {
        const qsizetype largo = renglones.at(k).texto().size();
        if (renglones.at(k).id == caret->first)
            return inicio + std::clamp<qsizetype>(caret->second, 0, largo);
        inicio += largo + 1;
    }
    return std::nullopt;
}

// Where the change from `viejo` to `nuevo` ends in `nuevo`. Text put in or taken out alone can
// often stand at several places that give the same texts: " Adios." taken out of
// "Saludo36. Adios." reads as ". Adios" taken out as well, one letter earlier. The caret before
// the change tells which: text about to be taken out was typed, so it ends at the caret; text
// about to be put back was deleted where the caret stands. Without that, the latest place,
// where text typed at a line's end stands.
qsizetype finDelCambio(const QString &viejo, const QString &nuevo, std::optional<qsizetype> caret)
{
    const qsizetype menor = std::min(viejo.size(), nuevo.size());
    qsizetype delante = 0;
    while (delante < menor && viejo.at(delante) == nuevo.at(delante))
        ++delante;
    qsizetype atras = 0;
    while (atras < menor
           && viejo.at(viejo.size() - 1 - atras) == nuevo.at(nuevo.size() - 1 - atras))
        ++atras;
    // Text replaced: one place only.
    if (delante + atras < menor)
        return nuevo.size() - atras;

    const qsizetype largo = std::abs(viejo.size() - nuevo.size());
    const auto posible = [&](qsizetype lugar) {
        return lugar >= menor - atras && lugar <= delante;
    };
    if (viejo.size() > nuevo.size()) {
        if (caret && posible(*caret - largo))
            return *caret - largo;
        return delante;
    }
    if (caret && posible(*caret))
        return *caret + largo;
    return delante + largo;
}

// Where a change between two versions of the script ends in the new one: a line's id and an
// offset in its text, just after what the change put in (where it took text out, when it put
// nothing in); nothing when they are the same. The lines that differ and the one above them are
// read as one text (lines parted by U+2029), so a change across lines has one place too: undoing
// an Enter puts it where the Enter was, even at the end of the line above. `caret` is where the
// caret stood before the change (a line's id and an offset in it).
std::optional<QPair<QString, int>> primerCambio(const QList<Renglon> &antes,
                                                const QList<Renglon> &despues,
                                                const std::optional<QPair<QString, int>> &caret)
{
    QStringList textosAntes;
    for (const Renglon &r : antes)
        textosAntes.append(r.texto());
    QStringList textosDespues;
    for (const Renglon &r : despues)
        textosDespues.append(r.texto());
    const auto igual = [&](qsizetype a, qsizetype d) {
        return antes.at(a).id == despues.at(d).id && textosAntes.at(a) == textosDespues.at(d);
    };
    const qsizetype n = antes.size();
    const qsizetype m = despues.size();
    qsizetype i = 0;
    while (i < n && i < m && igual(i, i))
        ++i;
    if ((i == n && i == m) || m == 0)
        return std::nullopt;
    qsizetype j = 0;
    while (j < n - i && j < m - i && igual(n - 1 - j, m - 1 - j))
        ++j;
    const qsizetype desde = i > 0 ? i - 1 : 0;
    const qsizetype hasta = m - j;
    // Only lines at the script's start went: the change was where the next line starts.
    if (desde == hasta)
        return QPair<QString, int>(despues.at(desde).id, 0);

    const QString viejo = textosAntes.mid(desde, n - j - desde).join(QChar::ParagraphSeparator);
    const QString nuevo = textosDespues.mid(desde, hasta - desde).join(QChar::ParagraphSeparator);
    // Only ids changed: the first such line, at its end.
    if (viejo == nuevo) {
        const qsizetype k = std::min(i, m - 1);
        return QPair<QString, int>(despues.at(k).id, int(textosDespues.at(k).size()));
    }
    const qsizetype lugar = finDelCambio(viejo, nuevo, caretEn(antes, desde, n - j, caret));
    qsizetype k = desde;
    qsizetype inicio = 0;
    while (k + 1 < hasta && lugar > inicio + textosDespues.at(k).size()) {
        inicio += textosDespues.at(k).size() + 1;
        ++k;
    }
    return QPair<QString, int>(despues.at(k).id, int(lugar - inicio));
}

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

// The caret's line id and its offset in that line; nothing on a paragraph without an id.
std::optional<QPair<QString, int>> caretDe(const VistaGuion &vista)
{
    const QTextDocument *documento = vista.documento();
    const int posicion = std::clamp(vista.cursor().position(), 0, documento->characterCount() - 1);
    const QTextBlock bloque = documento->findBlock(posicion);
    const QString id = bloque.blockFormat().property(EstiloGuion::renglonId).toString();
    if (id.isEmpty())
        return std::nullopt;
    return QPair<QString, int>(id, posicion - bloque.position());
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

QCoro::Task<> limpiarMarca(QPointer<SesionGuion> sesion, RevisionGuion::Marca marca)
{
    if (sesion)
        co_await sesion->limpiarRevision(std::move(marca));
}

// The sheets' own drawings: the watermark and the header and footer cells, and the scene-group
// bands.
class DibujoHojaEditor : public Lienzo::DibujoHoja
{
public:
    void marcaAgua(QPainter &pintor, const QString &texto, const QRectF &hoja, bool noche) override
    {
        EncabezadosPagina::dibujarMarcaAgua(pintor, texto, hoja, noche);
    }
    void encabezados(QPainter &pintor, int pagina, const QJsonObject &configuracion,
                     const Lienzo::DatosDocumento &datos, const QRectF &hoja, bool noche) override
    {
        EncabezadosPagina::dibujar(
            pintor, EncabezadosPagina::casillas(pagina, configuracion, datos), hoja, noche);
    }
    void grupos(QPainter &pintor, const QList<GruposEscenas::Tramo> &tramos, qreal origenVista,
                const QRectF &hoja) override
    {
        GruposEscenas::dibujar(pintor, tramos, origenVista, hoja);
    }
};

// What the sheets show of the session's lines, read on every drawing pass; nothing once the
// session is gone.
class DatosSesion : public Lienzo::Datos
{
public:
    DatosSesion(SesionGuion &sesion, ControlEditor &control)
        : m_sesion(&sesion)
        , m_control(&control)
    { }

    QList<Lienzo::NotasDeRenglon> notas() const override
    {
        QList<Lienzo::NotasDeRenglon> lista;
        if (!m_sesion)
            return lista;
        ponerAlDia();
        for (qsizetype k = 0; k < m_marcas.size(); ++k) {
            if (!m_marcas.at(k).notas.isEmpty())
                lista.append({m_leidos.at(k).id, m_marcas.at(k).notas});
        }
        return lista;
    }
    QList<ItemPropuesta> propuestas() const override
    {
        QList<ItemPropuesta> lista;
        if (!m_sesion)
            return lista;
        ponerAlDia();
        for (const Marcas &marcas : std::as_const(m_marcas))
            lista.append(marcas.propuestas);
        return lista;
    }
    Lienzo::DatosEscena escena(const QString &id) const override
    {
        const Renglon *renglon = m_sesion ? renglonCon(m_sesion->renglones(), id) : nullptr;
        if (!renglon)
            return {};
        const QJsonValue marcador = renglon->resto.value(u"marcador");
        return {marcador.isBool() && marcador.toBool()};
    }
    QHash<QString, QString> numerosEscenas() const override
    {
        QHash<QString, QString> numeros;
        if (!m_sesion)
            return numeros;
        for (const Renglon &renglon : m_sesion->renglones()) {
            if (renglon.tipo != u"scene_heading")
                continue;
            if (const std::optional<QString> numero = NumeracionEscenas::numero(renglon))
                numeros.insert(renglon.id, *numero);
        }
        return numeros;
    }
    Lienzo::DatosDocumento documento() const override
    {
        Lienzo::DatosDocumento datos;
        if (m_sesion) {
            datos.titulo = m_sesion->titulo();
            datos.autor = m_sesion->autor();
            datos.version = m_sesion->numeroTratamiento();
        }
        datos.fecha = fechaDeHoy();
        return datos;
    }
    std::unique_ptr<QMenu> menuPropuesta(const QString &renglonId,
                                         const std::optional<QString> &propuestaId) override
    {
        return m_control ? m_control->menuPropuesta(renglonId, propuestaId)
                         : std::make_unique<QMenu>();
    }

private:
    // A line's notes and proposals as the sheets draw them.
    struct Marcas
    {
        QList<QJsonObject> notas;
        QList<ItemPropuesta> propuestas;
    };

    // Every drawing pass asks for the lines' notes and proposals, and a keystroke repaints: they
    // are looked up again only in the lines that differ from those of the last pass (between
    // what both share at the start and at the end), since looking up every line's keys on each
    // pass cost more than drawing the sheets.
    void ponerAlDia() const
    {
        const QList<Renglon> &renglones = m_sesion->renglones();
        if (renglones.isSharedWith(m_leidos))
            return;
        const qsizetype nv = m_leidos.size();
        const qsizetype nn = renglones.size();
        const auto [a, b] = extremosIguales(m_leidos, renglones);
        QList<Marcas> nuevas;
        nuevas.reserve(nn - a - b);
        for (qsizetype k = a; k < nn - b; ++k) {
            const Renglon &renglon = renglones.at(k);
            Marcas marcas;
            for (const QJsonValue &nota : renglon.resto.value(u"notas").toArray()) {
                if (nota.isObject())
                    marcas.notas.append(nota.toObject());
            }
            marcas.propuestas = ItemPropuesta::lista({renglon});
            nuevas.append(std::move(marcas));
        }
        m_marcas.remove(a, nv - a - b);
        m_marcas.insert(a, nuevas.size(), Marcas());
        for (qsizetype k = 0; k < nuevas.size(); ++k)
            m_marcas[a + k] = std::move(nuevas[k]);
        m_leidos = renglones;
    }

    QPointer<SesionGuion> m_sesion;
    QPointer<ControlEditor> m_control;
    mutable QList<Renglon> m_leidos;
    mutable QList<Marcas> m_marcas;
};

// The scene-group and consultant items of the text menu, from the controller while it stands.
class AccionesDelControl : public VistaGuion::AccionesMenu
{
public:
    explicit AccionesDelControl(ControlEditor &control)
        : m_control(&control)
    { }

    QList<QAction *> accionesGrupo(const QString &escenaId, QMenu *menu) override
    {
        return m_control ? m_control->accionesGrupo(escenaId, menu) : QList<QAction *>();
    }
    QList<QAction *> accionesConsultor(const QString &seleccion, bool editable,
                                       QMenu *menu) override
    {
        return m_control ? m_control->accionesConsultor(seleccion, editable, menu)
                         : QList<QAction *>();
    }

private:
    QPointer<ControlEditor> m_control;
};

} // namespace

EditorTexto::EditorTexto(SesionGuion &sesion, ControlEditor &control, QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setObjectName(QStringLiteral("editorTexto"));
    // The catalogue's elements are underlined in the text unless the script's settings say no.
    marcasCatalogo = &Desglose::marcas;
    construir();
    instalarLlamadas();
    observar();
    programarActualizacion();
}

EditorTexto::~EditorTexto()
{
    m_vista->accionesMenu = nullptr;
    // The canvas stands until the children go, after the drawings it reads.
    m_lienzo->ponerDibujoHoja(nullptr);
    m_lienzo->ponerDibujoTarjetas(nullptr);
    m_lienzo->ponerDatos(nullptr);
}

void EditorTexto::construir()
{
    SesionGuion &sesion = *m_sesion;
    ControlEditor &control = *m_control;
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    // 1-4. The text view is its own scroll area; its text keeps no undo history, the session's
    // history is the script's.
    m_vista = new VistaGuion(this);
    m_vista->setObjectName(QStringLiteral("vistaGuion"));
    SugerenciasGuion::instalar(*m_vista);
    columna->addWidget(m_vista);
    m_coordinador = new CoordinadorEditor(sesion, control, this);
    m_vista->ponerEditable(!sesion.soloLectura());
    // The spelling checker joins before the text arrives: it redraws the whole view when it
    // joins, and the script is then laid out once, underlined, instead of twice.
    control.corrector->vincular(sesion, *m_vista);
    m_vista->mostrar(sesion.renglones());
    m_vista->ponerCursor(QTextCursor(m_vista->documento()));

    // 5-6. The canvas joins the text view's scene behind the text.
    m_lienzo = new Lienzo(*m_vista);
    m_lienzo->configuracion = sesion.configuracion();
    m_vista->ponerConfiguracion(sesion.configuracion());
    m_dibujoHoja = std::make_unique<DibujoHojaEditor>();
    m_dibujoTarjetas = std::make_unique<DibujoNotas::Tarjetas>(&control);
    m_datosLienzo = std::make_unique<DatosSesion>(sesion, control);
    m_lienzo->ponerDibujoHoja(m_dibujoHoja.get());
    m_lienzo->ponerDibujoTarjetas(m_dibujoTarjetas.get());
    m_lienzo->ponerDatos(m_datosLienzo.get());
    control.usarSesion(sesion);

    // 7-8. Who writes new proposals, and whether this user owns the script.
    if (const std::optional<Usuario> &usuario = sesion.usuario())
        m_vista->autorSugerencias = qMakePair(usuario->id, usuario->nombre);
    control.esDueno = sesion.rol() == u"propietario";

    // 11, 13. The canvas's settings and notes, and the writing tracker.
    m_lienzo->datosConfiguracion = sesion.datosConfiguracion();
    control.escritura = EscrituraGuion::de(sesion);
    m_lienzo->ponerNotasVisibles(sesion.configuracion().notasVisibles);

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
    m_coordinador->vista = m_vista;
    control.vista = m_vista;
    control.busqueda->vista = m_vista;

    // 20. Magnification follows the controller's zoom.
    m_vista->ponerZoom(control.zoom());
    m_anchoPaginas = m_vista->anchoHojasEnteras();
    control.desplazable = m_vista;

    // 22. The first pagination, once the view tree stands.
    QPointer<EditorTexto> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo] {
            if (yo)
                yo->alPaginar(yo->m_vista->repaginar());
        },
        Qt::QueuedConnection);
}

void EditorTexto::instalarLlamadas()
{
    const QPointer<SesionGuion> sesion = m_sesion;
    const QPointer<ControlEditor> control = m_control;
    const QPointer<CoordinadorEditor> coordinador = m_coordinador;
    const QPointer<VistaGuion> vista = m_vista;
    const QPointer<Lienzo> lienzo = m_lienzo;
    auto vaciar = [coordinador] {
        if (coordinador)
            coordinador->vaciar();
    };

    // The author of someone else's pending change of a line.
    m_vista->ponerAutorAjeno([sesion](const QString &id) -> std::optional<QString> {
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
    });
    connect(m_vista, &VistaGuion::avisoPedido, this, [control](const QString &texto) {
        if (control)
            control->avisar(texto);
    });
    connect(m_control, &ControlEditor::vaciadoPedido, this, vaciar);
    // "pdf" is drawn from these very sheets; the other words are the core's formats. The notes
    // PDF has its own sheet, which the window shows while its action is checked.
    connect(m_control, &ControlEditor::exportacionPedida, this,
            [sesion, control](const QString &formato) {
                if (!sesion || !control)
                    return;
                if (formato == u"pdf" || formato == u"pdf-subrayado")
                    PdfGuion::exportar(*sesion, *control, formato == u"pdf-subrayado");
                else if (formato == u"notas")
                    control->acciones().abrir(QStringLiteral("notasPdf"));
                else
                    Exportar::guardar(*sesion, *control, formato);
            });
    // The File actions work on the text as typed so far.
    connect(m_control, &ControlEditor::archivoPedido, this,
            [vaciar, sesion](const QString &accion) {
                vaciar();
                if (sesion)
                    ArchivoGuion::ejecutar(accion, *sesion);
            });
    // The session asks before it merges another writer's change, which may come in the middle of
    // the user's typing.
    m_sesion->setVaciarEditor([coordinador] {
        if (coordinador)
            coordinador->vaciarAntesDeCambio();
    });
    m_sesion->setMostrarEnEditor([coordinador] {
        if (coordinador)
            coordinador->mostrar();
    });
    connect(m_control, &ControlEditor::mostrarPedido, this,
            [vista, control](const QList<Renglon> &renglones) {
                if (!vista)
                    return;
                vista->mostrar(renglones);
                vista->programarPaginacion();
                // The text shown again skips the change callback: the matches follow it here.
                if (control)
                    control->busqueda->textoCambiado();
            });

    connect(m_control, &ControlEditor::resolverPropuestaPedido, this,
            [sesion](const QString &elementoId, const std::optional<QString> &propuestaId,
                     bool aceptar) {
                if (sesion)
                    sesion->resolverPropuesta(elementoId, propuestaId, aceptar);
            });
    connect(m_control, &ControlEditor::resolverTodasPedido, this, [sesion](bool aceptar) {
        if (sesion)
            sesion->resolverTodas(aceptar);
    });
    connect(m_lienzo, &Lienzo::notaElegida, this,
            [control](const QString &notaId, const QString &renglonId) {
                if (control)
                    control->notaAbierta = NotaAbierta {notaId, renglonId};
            });
    connect(m_lienzo, &Lienzo::quitarMarcadorPedido, this, [control](const QString &id) {
        if (control)
            control->cambiarRenglon(id, [](Renglon &r) { r.resto.remove(u"marcador"); });
    });
    connect(m_lienzo, &Lienzo::limpiarRevisionPedida, this,
            [sesion](const Lienzo::MarcaRevision &marca) { limpiarMarca(sesion, marca); });

    connect(m_vista, &VistaGuion::cambioEmpieza, this,
            [coordinador](VistaGuion::ClaseCambio clase) {
                if (coordinador)
                    coordinador->antesDeCambiar(clase == VistaGuion::ClaseCambio::orden);
            });
    connect(m_vista, &VistaGuion::textoModificado, this, [coordinador, vista, control] {
        if (coordinador)
            coordinador->programar();
        if (vista)
            vista->programarPaginacion();
        if (!control)
            return;
        if (vista && vista->editado && control->escritura)
            control->escritura->tecla();
        if (control->menusEnfoque)
            control->menusEnfoque = false;
        control->busqueda->textoCambiado();
    });
    // A long paste is no writing: the count closes before it and starts again after it, each
    // time on the text as handed back.
    connect(m_vista, &VistaGuion::pegadoLargoEmpieza, this, [this, vaciar] {
        m_escrituraEnPegado = m_sesion ? EscrituraGuion::de(*m_sesion) : nullptr;
        if (!m_escrituraEnPegado || !m_escrituraEnPegado->activa()) {
            m_escrituraEnPegado = nullptr;
            return;
        }
        vaciar();
        m_escrituraEnPegado->confirmar(false);
    });
    connect(m_vista, &VistaGuion::pegadoLargoTermina, this, [this, vaciar] {
        if (!m_escrituraEnPegado)
            return;
        vaciar();
        if (m_escrituraEnPegado)
            m_escrituraEnPegado->adoptar();
        m_escrituraEnPegado = nullptr;
    });
    // Focus mode: the dimming and the centred line follow the caret, Esc leaves.
    connect(m_vista, &VistaGuion::atenuadoPedido, m_vista, &VistaGuion::refrescarAtenuado);
    connect(m_vista, &VistaGuion::centradoPedido, m_vista, &VistaGuion::centrarEnVista);
    // Reading aloud: the caret follows the line being read, and a reading starts at the caret's
    // line.
    LecturaVozAlta &lectura = *m_control->lectura;
    lectura.sesion = sesion;
    lectura.alMarcar = [vista](const QString &renglonId) {
        if (vista)
            vista->ir(renglonId);
    };
    lectura.cursor = [vista]() -> std::optional<QString> {
        if (!vista)
            return std::nullopt;
        const QTextDocument *documento = vista->documento();
        const int posicion
            = std::clamp(vista->cursor().selectionStart(), 0, documento->characterCount() - 1);
        const QString id = documento->findBlock(posicion)
                               .blockFormat()
                               .property(EstiloGuion::renglonId)
                               .toString();
        return id.isEmpty() ? std::nullopt : std::optional(id);
    };
    // Ctrl+Alt+H hides the running sprint, and brings a hidden one back.
    connect(m_vista, &VistaGuion::ocultarSprintPedido, this, [sesion] {
        if (EscrituraGuion *escritura = sesion ? EscrituraGuion::de(*sesion) : nullptr)
            escritura->alternarOculto();
    });
    m_vista->ponerAlEscape([control] {
        if (!control || !control->enfoque)
            return false;
        control->salirEnfoque();
        return true;
    });
    connect(m_vista, &VistaGuion::paginado, this, &EditorTexto::alPaginar);
    connect(m_vista, &VistaGuion::tipoCambiado, this, [control](const QString &tipo) {
        if (control)
            control->tipoActual = tipo; // the property tells only when the type changed
    });
    // The caret was put on the first line before anyone listened: the type is told now, so the
    // element button names it from the start.
    if (control)
        control->tipoActual = m_vista->tipoEnCursor();
    connect(m_vista, &VistaGuion::anadirElementoPedido, m_control,
            qOverload<>(&ControlEditor::anadirElemento));
    connect(m_vista, &VistaGuion::quitarElementoPedido, m_control, &ControlEditor::quitarElemento);
    connect(m_vista, &VistaGuion::editarElementoPedido, m_control, &ControlEditor::editarElemento);
    m_accionesMenu = std::make_unique<AccionesDelControl>(*m_control);
    m_vista->accionesMenu = m_accionesMenu.get();
    connect(m_vista, &VistaGuion::deshacerPedido, this, [control](bool rehacer) {
        if (control)
            control->deshacer(rehacer);
    });
    connect(m_vista, &VistaGuion::rehacerPedido, this, [control] {
        if (control)
            control->deshacer(true);
    });
    connect(m_control, &ControlEditor::deshacerPedido, this, [vaciar, sesion, vista](bool rehacer) {
        vaciar();
        if (!sesion)
            return;
        const QList<Renglon> antes = sesion->renglones();
        const std::optional<QPair<QString, int>> caret = vista ? caretDe(*vista) : std::nullopt;
        sesion->cambiarHistorial(rehacer);
        // The caret goes to what the history changed, however far away, and stays in view:
        // where the core says its change is, or else where the texts differ.
        if (!vista)
            return;
        if (const auto lugar = sesion->lugarHistorial())
            vista->caretTras(lugar->first, lugar->second);
        else if (const auto donde = primerCambio(antes, sesion->renglones(), caret))
            vista->caretTras(donde->first, donde->second);
    });
    connect(
        m_control, &ControlEditor::cambioRenglonPedido, this,
        [vaciar, sesion, lienzo](const QString &id, const ControlEditor::CambioRenglon &cambio) {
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
        });
    m_control->ponerCalculoFilas(IndiceEscenas::filasDeVista);
    m_control->ponerLectorRenglon([sesion](const QString &id) -> std::optional<Renglon> {
        const Renglon *renglon = sesion ? renglonCon(sesion->renglones(), id) : nullptr;
        return renglon ? std::optional<Renglon>(*renglon) : std::nullopt;
    });
    connect(m_control, &ControlEditor::guardadoPedido, this, [vaciar, sesion] {
        vaciar();
        // Detached: the session holds itself weakly across the flush.
        if (sesion)
            sesion->volcar();
    });
}

void EditorTexto::observar()
{
    SesionGuion *sesion = m_sesion;
    ControlEditor *control = m_control;
    for (auto senal :
         {&SesionGuion::versionRemotaCambiada, &SesionGuion::renglonesCambiados,
          &SesionGuion::versionConfiguracionCambiada, &SesionGuion::versionRevisionCambiada,
          &SesionGuion::soloLecturaCambiado, &SesionGuion::puedeComentarCambiado,
          // Adding an element changes no text, yet moves its marks.
          &SesionGuion::versionDesgloseCambiada})
        connect(sesion, senal, this, &EditorTexto::programarActualizacion);
    connect(control, &ControlEditor::vistaRevisionCambiada, this,
            &EditorTexto::programarActualizacion);
    for (auto senal : {&ControlEditor::sugiriendoCambiado, &ControlEditor::zoomCambiado})
        connect(control, senal, this, &EditorTexto::programarActualizacion);

    // The margin's cards read the session's lines when they are drawn.
    connect(sesion, &SesionGuion::renglonesCambiados, m_lienzo, [this] { m_lienzo->update(); });
    // Night mode repaints the zone, the sheets and the text's colours at once.
    connect(&EstiloGuion::avisoModoNoche(), &AvisoModoNoche::cambiado, this, [this] {
        m_lienzo->update();
        m_vista->refrescarTodo();
    });
    // A pinch on the pages reaches the view's viewport; typing reaches the view or its viewport.
    m_vista->viewport()->installEventFilter(this);
    m_vista->installEventFilter(this);
}

void EditorTexto::ponerSugerenciasIa(const QStringList &ids)
{
    if (ids == m_sugerenciasIa)
        return;
    m_sugerenciasIa = ids;
    programarActualizacion();
}

void EditorTexto::programarActualizacion()
{
    // Several fields of one operation change one after another (a version is raised before or
    // after the lines it stands for); the pass runs once they have all settled.
    if (m_actualizacionPedida)
        return;
    m_actualizacionPedida = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_actualizacionPedida)
                actualizar();
        },
        Qt::QueuedConnection);
}

bool EditorTexto::viendoRevision() const
{
    return m_control && m_control->vistaRevision.value().has_value();
}

void EditorTexto::actualizar()
{
    m_actualizacionPedida = false;
    // 1. Nothing to follow without the view, the session or the controller.
    if (!m_coordinador->vista || !m_sesion || !m_control)
        return;
    SesionGuion &sesion = *m_sesion;
    ControlEditor &control = *m_control;
    const bool revision = viendoRevision();

    // 2-3. A commenter types, always as proposals.
    const bool comentador = sesion.soloLectura() && sesion.puedeComentar();
    m_vista->ponerEditable((!sesion.soloLectura() || comentador) && !revision);
    m_vista->sugiriendo = comentador || control.sugiriendo;

    // 4. The canvas widens for the proposals column by itself when this changes.
    m_lienzo->ponerHayPropuestas(conPropuestas(sesion.renglones()));

    // 5. A new revision set repaginates, for its marks.
    if (sesion.versionRevision() != m_coordinador->versionRevision) {
        m_coordinador->versionRevision = sesion.versionRevision();
        m_vista->programarPaginacion();
    }

    // 6. Pinch zoom reads its user default at every pinch, so the settings sheet's change holds
    // at once, even when it changed nothing in the script.

    // 7. New settings reach the canvas and the view.
    if (sesion.versionConfiguracion() != m_coordinador->versionConfiguracion) {
        m_coordinador->versionConfiguracion = sesion.versionConfiguracion();
        m_lienzo->configuracion = sesion.configuracion();
        m_lienzo->datosConfiguracion = sesion.datosConfiguracion();
        m_lienzo->ponerNotasVisibles(sesion.configuracion().notasVisibles);
        m_vista->ponerConfiguracion(sesion.configuracion());
        m_lienzo->update();
        m_vista->programarPaginacion();
    }

    // 8. The magnification, and with it the width the sheets need.
    aplicarZoom();
    if (const int ancho = m_vista->anchoHojasEnteras(); ancho != m_anchoPaginas) {
        m_anchoPaginas = ancho;
        Q_EMIT anchoPaginasCambiado();
    }

    // 9. The session shows its lines in the call that changes them; only what a previous
    // revision on screen held back is left, shown once the viewing ends.
    if (sesion.versionRemota() != m_coordinador->versionMostrada)
        m_coordinador->mostrar();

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
    m_vista->ponerMarcasDesglose(marcas);

    // 11. A group change touches line attributes only, which moves nothing on the pages: the
    // spans follow it without waiting for a pagination.
    ponerTramosGrupos(m_lienzo->hojas());
}

void EditorTexto::ponerTramosGrupos(int hojas)
{
    if (!m_sesion)
        return;
    const DisposicionGuion *disposicion = m_vista->disposicion();
    QList<GruposEscenas::Tramo> tramos
        = GruposEscenas::tramos(m_vista->escenas(), disposicion ? disposicion->alto() : 0, hojas,
                                m_sesion->renglones(), m_sesion->datosConfiguracion());
    if (tramos == m_lienzo->tramosGrupos)
        return;
    m_lienzo->tramosGrupos = std::move(tramos);
    m_lienzo->update();
}

// The marks follow the screen: typing not yet read back counts, before its debounce fires.
// Reading it back here leaves the view as edited as it was and asks for no other pagination.
void EditorTexto::ponerMarcasRevision()
{
    const SesionGuion &sesion = *m_sesion;
    const std::optional<QString> &color = sesion.colorRevision();
    m_lienzo->colorRevision = color ? RevisionGuion::tinte(*color) : std::nullopt;
    m_lienzo->revisionActiva = color && !sesion.revisionPausada();
    m_lienzo->encabezadoRevision = sesion.encabezadoRevision();
    QList<RevisionGuion::Marca> marcas;
    if (color && !sesion.baseRevision().isEmpty() && !viendoRevision()) {
        const QList<Renglon> actuales
            = m_vista->editado ? m_vista->leerRenglones(sesion.renglones()) : sesion.renglones();
        marcas = RevisionGuion::marcasDe(*m_vista,
                                         RevisionGuion::tramos(sesion.baseRevision(), actuales));
    }
    if (marcas == m_lienzo->marcasRevision)
        return;
    m_lienzo->marcasRevision = std::move(marcas);
    m_lienzo->update();
}

void EditorTexto::aplicarZoom()
{
    ControlEditor &control = *m_control;
    const double deseada = control.zoom() * ampliacionPorZoom;
    if (std::abs(m_vista->zoom() * ampliacionPorZoom - deseada) <= 0.001)
        return;
    // The bridge's own change of magnification must not be carried back into the zoom.
    control.aplicandoZoom = true;
    const QPointF centro = m_vista->mapToScene(m_vista->viewport()->rect().center());
    m_vista->ponerZoom(control.zoom());
    m_vista->centerOn(centro);
    control.aplicandoZoom = false;
}

bool EditorTexto::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_vista->viewport() || evento->type() != QEvent::NativeGesture)
        return QWidget::eventFilter(objeto, evento);
    const auto *gesto = static_cast<QNativeGestureEvent *>(evento);
    if (gesto->gestureType() != Qt::ZoomNativeGesture || !ControlEditor::zoomAlPellizcar())
        return QWidget::eventFilter(objeto, evento);
    // A pinch magnifies the pages at once and is carried into the controller's zoom, which
    // rounds it to whole percent; the next update pass then settles the view on that value.
    m_vista->ponerZoom(m_vista->zoom() * (1 + gesto->value()));
    if (m_control && !m_control->aplicandoZoom)
        m_control->seguirAmpliacion(m_vista->zoom() * ampliacionPorZoom);
    return true;
}

void EditorTexto::alPaginar(int hojas)
{
    if (!m_sesion || !m_control)
        return;
    ControlEditor &control = *m_control;
    ponerMarcasRevision();
    ponerTramosGrupos(hojas);
    // 3. Scene rows are worked out only while the scene panel shows them.
    if (control.acciones().abierta(u"indiceEscenas") && control.calculaFilas()) {
        const QList<FilaEscena> filas = control.calcularFilas(*m_vista, m_sesion->renglones());
        if (filas != control.filasEscenas.value())
            control.filasEscenas = filas;
    }
    // 4-5. The canvas and the controller take the sheet count.
    m_lienzo->ponerHojas(hojas);
    m_lienzo->update();
    if (control.hojas != hojas)
        control.hojas = hojas;
}
