/*
 * Runs the script settings as an edit on a copy. The first show takes the session's configuration
 * twice, as original and as draft; the typed setters write the draft through `poner`, which then
 * runs the refreshers registered with `alRedibujar`. One section's widgets exist at a time, and
 * changing section builds the panel anew from the draft. Saving sends the session just the keys
 * that differ from the original, while the initial capital, the pinch zoom and the focus
 * preferences are kept in members of their own and written apart from the script.
 */
#include "VistaConfiguracion.h"

#include "ajustes/PozoColor.h"
#include "comun/Error.h"
#include "comun/Grafemas.h"
#include "comun/JsonIgual.h"
#include "produccion/Desglose.h"
#include "sesion/ConfiguracionGuion.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/TextoColor.h"
#include "ventana/VentanaEditor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr int margenPanel = 20;
constexpr int entreItems = 14;
constexpr int margenBarra = 14;

// `valor` is the untranslated name by which a section is looked up, and `titulo` the Spanish
// source text that `titulo()` translates on each call.
struct DatosSeccion
{
    VistaConfiguracion::Seccion seccion;
    const char *valor;
    const char *titulo;
};

// The order of the rows is the order of the list on screen, and a section's index here is also its
// row in `m_lista`. The translation context must stay "VistaConfiguracion", or `tr` would not find
// the titles.
const DatosSeccion datosSecciones[] = {
    {VistaConfiguracion::Seccion::pagina, "pagina",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Página")},
    {VistaConfiguracion::Seccion::continuaciones, "continuaciones",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Continuaciones")},
    {VistaConfiguracion::Seccion::escena, "escena",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Color de escena")},
    {VistaConfiguracion::Seccion::desglose, "desglose",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Desglose")},
    {VistaConfiguracion::Seccion::calendario, "calendario",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Calendario")},
    {VistaConfiguracion::Seccion::dayOutOfDays, "dayOutOfDays",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Day Out of Days")},
    {VistaConfiguracion::Seccion::unidades, "unidades",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Unidades")},
    {VistaConfiguracion::Seccion::escritura, "escritura",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Escritura")},
    {VistaConfiguracion::Seccion::enfoque, "enfoque",
     QT_TRANSLATE_NOOP("VistaConfiguracion", "Modo enfoque")},
};

const DatosSeccion &datosDe(VistaConfiguracion::Seccion seccion)
{
    for (const DatosSeccion &datos : datosSecciones)
        if (datos.seccion == seccion)
            return datos;
    // A section without a row of its own falls back to the first one, so the returned reference is
    // valid in every case.
    return datosSecciones[0];
}

QFont letraConfiguracion(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

// Deep JSON equality in which a Boolean equals the number of the same value, at any depth.
bool mismoValor(const QJsonValue &a, const QJsonValue &b)
{
    // True equals 1 and false equals 0, but true does not equal 2, because the number is compared
    // with exactly 1.0 or 0.0.
    if (a.isBool() && b.isDouble())
        return b.toDouble() == (a.toBool() ? 1.0 : 0.0);
    // Swapping the sides lets the test above serve both orders; the recursion ends after that one
    // step.
    if (a.isDouble() && b.isBool())
        return mismoValor(b, a);
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        // With equal sizes, finding each key of `x` in `y` proves that both hold the same keys, so
        // no second pass over `y` is needed.
        if (x.size() != y.size())
            return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
            const auto otro = y.constFind(it.key());
            if (otro == y.constEnd() || !mismoValor(it.value(), otro.value()))
                return false;
        }
        return true;
    }
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!mismoValor(x.at(i), y.at(i)))
                return false;
        return true;
    }
    // Whatever is left, including pairs of different kinds such as an object and an array, is
    // decided by the plain JSON comparison.
    return JsonIgual::iguales(a, b);
}

// A stored colour map: its entries when every value is a text, otherwise an empty map.
std::optional<QJsonObject> mapaDeTextos(const QJsonValue &valor)
{
    if (!valor.isObject())
        return std::nullopt;
    const QJsonObject mapa = valor.toObject();
    // One value that is not a text discards the whole map. The result is then no value rather than
    // an empty map, so each caller picks its own fallback: `colorEscena` takes the defaults,
    // `superpuesto` lays nothing over them.
    for (auto it = mapa.constBegin(); it != mapa.constEnd(); ++it)
        if (!it.value().isString())
            return std::nullopt;
    return mapa;
}

QJsonObject comoObjeto(const QMap<QString, QString> &mapa)
{
    QJsonObject objeto;
    for (auto it = mapa.constBegin(); it != mapa.constEnd(); ++it)
        objeto.insert(it.key(), it.value());
    return objeto;
}

// The defaults with a stored map laid over them.
QJsonObject superpuesto(const QMap<QString, QString> &porDefecto, const QJsonValue &guardado)
{
    // A stored map with just "INT-DIA" replaces that one entry and leaves the other defaults in
    // place; a stored key unknown to the defaults is kept as well.
    QJsonObject mapa = comoObjeto(porDefecto);
    const QJsonObject encima = mapaDeTextos(guardado).value_or(QJsonObject());
    for (auto it = encima.constBegin(); it != encima.constEnd(); ++it)
        mapa.insert(it.key(), it.value());
    return mapa;
}

QColor colorDeTexto(const QJsonValue &texto)
{
    // A missing key arrives here as an undefined value and gives grey, as does a text that cannot
    // be read as a colour.
    if (!texto.isString())
        return PozoColor::gris();
    return EstiloGuion::color(texto.toString()).value_or(PozoColor::gris());
}

} // namespace

QString VistaConfiguracion::valor(Seccion seccion)
{
    return QString::fromLatin1(datosDe(seccion).valor);
}

// The match is exact, including case. An unknown text gives no value, which lets the callers stay
// on the section they have.
std::optional<VistaConfiguracion::Seccion> VistaConfiguracion::seccionDe(const QString &valor)
{
    for (const DatosSeccion &datos : datosSecciones)
        if (valor == QLatin1String(datos.valor))
            return datos.seccion;
    return std::nullopt;
}

QString VistaConfiguracion::titulo(Seccion seccion)
{
    return tr(datosDe(seccion).titulo);
}

const QList<VistaConfiguracion::Seccion> &VistaConfiguracion::secciones()
{
    // Built from the table on the first call and kept, so a new row in the table reaches the list,
    // the row lookups and the panel selection together.
    static const QList<Seccion> lista = [] {
        QList<Seccion> todas;
        for (const DatosSeccion &datos : datosSecciones)
            todas.append(datos.seccion);
        return todas;
    }();
    return lista;
}

bool VistaConfiguracion::personal(Seccion seccion)
{
    // Sections named here do not show the read-only notice. What a read-only user can actually
    // send is decided key by key, in `clavesPersonales`.
    return seccion == Seccion::escritura || seccion == Seccion::enfoque
        || seccion == Seccion::desglose;
}

const QList<VistaConfiguracion::EtiquetaEscena> &VistaConfiguracion::etiquetasEscena()
{
    // The titles are translated once, on the first call, and stay in that language for the rest of
    // the run.
    static const QList<EtiquetaEscena> lista {
        {QStringLiteral("INT-DIA"), tr("Interior — Día")},
        {QStringLiteral("INT-TARDE"), tr("Interior — Tarde")},
        {QStringLiteral("INT-NOCHE"), tr("Interior — Noche")},
        {QStringLiteral("INT-OTRO"), tr("Interior — Otro")},
        {QStringLiteral("EXT-DIA"), tr("Exterior — Día")},
        {QStringLiteral("EXT-TARDE"), tr("Exterior — Tarde")},
        {QStringLiteral("EXT-NOCHE"), tr("Exterior — Noche")},
        {QStringLiteral("EXT-OTRO"), tr("Exterior — Otro")},
        {QStringLiteral("OTRO-DIA"), tr("Otro lugar — Día")},
        {QStringLiteral("OTRO-TARDE"), tr("Otro lugar — Tarde")},
        {QStringLiteral("OTRO-NOCHE"), tr("Otro lugar — Noche")},
        {QStringLiteral("OTRO-OTRO"), tr("Otro lugar — Otro")},
    };
    return lista;
}

const QStringList &VistaConfiguracion::clavesPersonales()
{
    // When the script is read-only, `guardar` drops each changed key that is not in this list.
    static const QStringList claves {
        QStringLiteral("autoguardado_activo"), QStringLiteral("formato_exportacion_reportes"),
        QStringLiteral("notas_visibles"), QStringLiteral("desglose_subrayado_activo")};
    return claves;
}

// Session pointer and changes are taken by value so that the coroutine owns its copies while it is
// suspended. The result is the error message, or no value when nothing was thrown.
QCoro::Task<std::optional<QString>> VistaConfiguracion::guardarCambios(QPointer<SesionGuion> sesion,
                                                                       QJsonObject cambios)
{
    try {
        if (sesion)
            co_await sesion->cambiarConfiguracion(cambios);
    } catch (const Error &error) {
        co_return error.descripcion();
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

// From {a: 1, b: 2} to {a: 1, b: 3, c: null} the result is {b: 3, c: null}. A key present just in
// `de` is not reported, which suits a draft whose setters insert and do not remove. A stored 1
// that became true is no change either.
QJsonObject VistaConfiguracion::cambios(const QJsonObject &de, const QJsonObject &a)
{
    QJsonObject resultado;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const auto antes = de.constFind(it.key());
        if (antes == de.constEnd() || !mismoValor(antes.value(), it.value()))
            resultado.insert(it.key(), it.value());
    }
    return resultado;
}

VistaConfiguracion::VistaConfiguracion(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setObjectName(QStringLiteral("vistaConfiguracion"));
    setWindowTitle(tr("Configuración del guion"));
    setFixedSize(ancho, alto);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);

    auto *fila = new QHBoxLayout;
    fila->setSpacing(0);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("secciones"));
    m_lista->setFixedWidth(anchoLista);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    for (Seccion seccion : secciones()) {
        auto *elemento = new QListWidgetItem(titulo(seccion), m_lista);
        // The item carries the untranslated name, because `elegirFila` has to find the section
        // again whatever language the title is in.
        elemento->setData(Qt::UserRole, valor(seccion));
    }
    connect(m_lista, &QListWidget::itemSelectionChanged, this, &VistaConfiguracion::elegirFila);
    fila->addWidget(m_lista);

    m_panel = new QScrollArea(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setWidgetResizable(true);
    m_panel->setFrameShape(QFrame::NoFrame);
    m_panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fila->addWidget(m_panel, 1);
    pila->addLayout(fila, 1);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    pila->addWidget(divisor);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(margenBarra, margenBarra, margenBarra, margenBarra);
    m_textoError = new QLabel(this);
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setFont(letraConfiguracion(11));
    QPalette rojo = m_textoError->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    m_textoError->setPalette(rojo);
    m_textoError->setWordWrap(true);
    // The message may come from an exception, so it is shown literally and any markup in it is not
    // interpreted.
    m_textoError->setTextFormat(Qt::PlainText);
    m_textoError->hide();
    barra->addWidget(m_textoError, 1);
    barra->addStretch();
    m_avisoUnidades = new QLabel(tr("Cada unidad necesita un nombre."), this);
    m_avisoUnidades->setObjectName(QStringLiteral("avisoUnidades"));
    m_avisoUnidades->setFont(letraConfiguracion(11));
    m_avisoUnidades->setForegroundRole(QPalette::PlaceholderText);
    m_avisoUnidades->hide();
    barra->addWidget(m_avisoUnidades);
    m_cancelar = new QPushButton(tr("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelar"));
    // Without this, Cancelar would become the default button while it has the focus, and Enter
    // would discard the changes instead of saving them.
    m_cancelar->setAutoDefault(false);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    barra->addWidget(m_cancelar);
    m_guardar = new QPushButton(tr("Guardar"), this);
    m_guardar->setObjectName(QStringLiteral("guardar"));
    m_guardar->setDefault(true);
    // The handler repeats the two conditions by which `redibujar` enables the button, so a save
    // cannot start while another runs or a unit lacks its name.
    connect(m_guardar, &QPushButton::clicked, this, [this] {
        if (!m_guardando && !unidadSinNombre())
            guardar();
    });
    barra->addWidget(m_guardar);
    pila->addLayout(barra);

    // Gaining or losing edit rights while the dialog is open redraws it and leaves the draft as it
    // is.
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &VistaConfiguracion::redibujar);
    // This has to come last, since it ends in `redibujar`, which touches the error label, the
    // units notice and the save button created above. The draft is still empty here; `aparecer`
    // loads it and builds the section again.
    construirContenido();
}

VistaConfiguracion::~VistaConfiguracion() = default;

void VistaConfiguracion::showEvent(QShowEvent *evento)
{
    // A dialog can be shown more than once, for example after being hidden. Loading just the first
    // time keeps a later show from overwriting the edits in the draft.
    if (!m_aparecida) {
        m_aparecida = true;
        aparecer();
    }
    QDialog::showEvent(evento);
}

void VistaConfiguracion::aparecer()
{
    // Draft and original are two copies of the configuration as it stands now.
    if (m_sesion) {
        m_original = m_sesion->datosConfiguracion();
        m_borrador = m_original;
    }
    m_mayusculaInicial = VistaGuion::mayusculaInicial();
    m_zoomAlPellizcar = VentanaEditor::zoomAlPellizcar();
    if (m_control) {
        m_prefsEnfoque = m_control->prefsEnfoque;
        // The request is taken whether or not it names a section.
        const std::optional<QString> pedida = m_control->seccionConfiguracion;
        // A name that matches no section leaves `m_seccion` unchanged.
        if (pedida)
            if (const std::optional<Seccion> seccion = seccionDe(*pedida))
                m_seccion = *seccion;
                // GCC 12 takes the property's comparison of the old and the new optional for a read
                // of an empty optional's string (a known false positive of its
                // -Wmaybe-uninitialized).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
        m_control->seccionConfiguracion = std::nullopt;
#pragma GCC diagnostic pop
    }
    // Called directly because `mostrarSeccion` returns early for the section already selected,
    // which would leave on screen the controls built from the empty draft.
    construirContenido();
}

void VistaConfiguracion::mostrarSeccion(Seccion seccion)
{
    // Choosing the section already shown must not rebuild it, since that would replace its widgets
    // and lose their focus and scroll position.
    if (seccion == m_seccion)
        return;
    m_seccion = seccion;
    construirContenido();
}

void VistaConfiguracion::elegirFila()
{
    const QList<QListWidgetItem *> elegidos = m_lista->selectedItems();
    if (elegidos.isEmpty()) {
        // An emptied selection keeps the section shown.
        const QSignalBlocker sinAviso(m_lista);
        // The list was filled from `secciones()`, so the index there is the row. Signals are
        // blocked because selecting the row again would call this method once more.
        const int fila = int(secciones().indexOf(m_seccion));
        if (fila >= 0)
            m_lista->item(fila)->setSelected(true);
        return;
    }
    if (const std::optional<Seccion> seccion
        = seccionDe(elegidos.first()->data(Qt::UserRole).toString()))
        mostrarSeccion(*seccion);
}

void VistaConfiguracion::construirContenido()
{
    {
        // Clearing and setting the selection would otherwise reach `elegirFila`, which reacts to
        // an empty selection by selecting a row itself. The inner block ends the silence before
        // the panel is built, so later clicks are heard.
        const QSignalBlocker sinAviso(m_lista);
        const int fila = int(secciones().indexOf(m_seccion));
        m_lista->clearSelection();
        if (fila >= 0) {
            m_lista->setCurrentRow(fila);
            m_lista->item(fila)->setSelected(true);
        }
    }

    // The refreshers belong to the section being replaced. They go before `setWidget` deletes its
    // widgets, so that the closing `redibujar` cannot run one against a control that no longer
    // exists.
    m_refrescos.clear();
    // Created without a parent, since the scroll area takes ownership in `setWidget`.
    m_contenido = new QWidget;
    m_contenido->setObjectName(QStringLiteral("seccion-") + valor(m_seccion));
    auto *columna = new QVBoxLayout(m_contenido);
    columna->setContentsMargins(margenPanel, margenPanel, margenPanel, margenPanel);
    columna->setSpacing(entreItems);
    columna->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    m_titulo = new QLabel(titulo(m_seccion), m_contenido);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    m_titulo->setFont(letraConfiguracion(13, QFont::DemiBold));
    columna->addWidget(m_titulo);

    m_aviso = new QLabel(avisoSoloLectura(), m_contenido);
    m_aviso->setObjectName(QStringLiteral("avisoSoloLectura"));
    m_aviso->setWordWrap(true);
    m_aviso->setFont(letraConfiguracion(11));
    // White level 0.96 behind the secondary text colour.
    m_aviso->setStyleSheet(
        QStringLiteral("QLabel { background-color: #f5f5f5; border-radius: "
                       "8px; padding: 8px; color: palette(placeholder-text); }"));
    columna->addWidget(m_aviso);

    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a section added without its builder.
    switch (m_seccion) {
    case Seccion::pagina:
        seccionPagina(columna);
        break;
    case Seccion::continuaciones:
        seccionContinuaciones(columna);
        break;
    case Seccion::escena:
        seccionEscena(columna);
        break;
    case Seccion::desglose:
        seccionDesglose(columna);
        break;
    case Seccion::escritura:
        seccionEscritura(columna);
        break;
    case Seccion::enfoque:
        seccionEnfoque(columna);
        break;
    case Seccion::calendario:
        seccionCalendario(columna);
        break;
    case Seccion::dayOutOfDays:
        seccionDayOutOfDays(columna);
        break;
    case Seccion::unidades:
        seccionUnidades(columna);
        break;
    }
    columna->addStretch();

    // The old content goes with `setWidget`.
    m_panel->setWidget(m_contenido);
    // Settles the notice, the error text and the save button for the new section. Refreshers
    // registered during the build have already run once and run again here.
    redibujar();
}

bool VistaConfiguracion::soloLectura() const
{
    return m_sesion && m_sesion->soloLectura();
}

QString VistaConfiguracion::avisoSoloLectura()
{
    return tr("Las opciones del guion sólo las puede cambiar un editor. Las marcadas «Sólo para "
              "ti» sí puedes cambiarlas.");
}

void VistaConfiguracion::alRedibujar(std::function<void()> refresco)
{
    // Running it at once gives the new control its value from the draft. The call has to precede
    // the move below, which leaves `refresco` unusable.
    refresco();
    m_refrescos.append(std::move(refresco));
}

void VistaConfiguracion::redibujar()
{
    m_aviso->setVisible(soloLectura() && !personal(m_seccion));
    // A refresher may ask for the section to be built anew; it never does so while this runs.
    const QList<std::function<void()>> refrescos = m_refrescos;
    for (const std::function<void()> &refresco : refrescos)
        refresco();
    m_textoError->setVisible(m_error.has_value());
    m_textoError->setText(m_error.value_or(QString()));
    // Evaluated once for both the notice and the button, so the reason is on screen whenever a
    // nameless unit blocks saving.
    const bool sinNombre = unidadSinNombre();
    m_avisoUnidades->setVisible(sinNombre);
    m_guardar->setEnabled(!m_guardando && !sinNombre);
}

bool VistaConfiguracion::booleano(const QString &clave, bool defecto) const
{
    // A missing key and a value of another kind, such as null or a text, both give `defecto`.
    const QJsonValue valor = m_borrador.value(clave);
    return valor.isBool() ? valor.toBool() : defecto;
}

void VistaConfiguracion::ponerBooleano(const QString &clave, bool valor)
{
    poner(clave, valor);
}

QString VistaConfiguracion::texto(const QString &clave, const QString &defecto) const
{
    const QJsonValue valor = m_borrador.value(clave);
    // An empty text is still a text and is returned as stored; `defecto` stands in for a missing
    // key or another kind of value.
    return valor.isString() ? valor.toString() : defecto;
}

void VistaConfiguracion::ponerTexto(const QString &clave, const QString &valor, qsizetype maximo)
{
    // The limit is applied before storing, so the refreshers read back the limited text and not
    // what was typed.
    poner(clave, Grafemas::primeros(valor, maximo));
}

QColor VistaConfiguracion::colorEscena(const QString &clave) const
{
    // The fallback has two steps. An unusable map is replaced by the defaults as a whole; a usable
    // one that lacks the key takes the default of that key alone. A key unknown to both ends as an
    // empty text and shows grey.
    const QJsonObject mapa = mapaDeTextos(m_borrador.value(QStringLiteral("colores_tipo_escena")))
                                 .value_or(comoObjeto(ConfiguracionGuion::coloresPorDefecto()));
    QJsonValue texto = mapa.value(clave);
    if (!texto.isString())
        texto = ConfiguracionGuion::coloresPorDefecto().value(clave);
    if (texto.toString().isEmpty())
        return PozoColor::gris();
    return colorDeTexto(texto);
}

void VistaConfiguracion::ponerColorEscena(const QString &clave, const QColor &color)
{
    const QString llave = QStringLiteral("colores_tipo_escena");
    // The whole map is stored, not just the changed entry: the first colour changed also writes
    // the defaults of the other scene types into the draft.
    QJsonObject mapa
        = superpuesto(ConfiguracionGuion::coloresPorDefecto(), m_borrador.value(llave));
    mapa.insert(clave, TextoColor::hex(color));
    poner(llave, mapa);
}

QColor VistaConfiguracion::colorDesglose(const QString &categoria) const
{
    // A category missing from the stored map keeps its default colour; one that the defaults do
    // not know either shows grey.
    const QJsonObject mapa
        = superpuesto(Desglose::colores(), m_borrador.value(QStringLiteral("colores_desglose")));
    return colorDeTexto(mapa.value(categoria));
}

void VistaConfiguracion::ponerColorDesglose(const QString &categoria, const QColor &color)
{
    const QString llave = QStringLiteral("colores_desglose");
    // Starting from the overlaid map keeps the colours already chosen for other categories,
    // because `poner` replaces the stored value as a whole.
    QJsonObject mapa = superpuesto(Desglose::colores(), m_borrador.value(llave));
    mapa.insert(categoria, TextoColor::hex(color));
    poner(llave, mapa);
}

void VistaConfiguracion::poner(const QString &clave, const QJsonValue &valor)
{
    m_borrador.insert(clave, valor);
    // The refreshers run before this returns, inside the signal of the control being edited. One
    // that wrote through `poner` again would re-enter the redraw.
    redibujar();
}

QCoro::Task<> VistaConfiguracion::guardar()
{
    // The options of this computer are written whatever becomes of the script's save.
    QSettings ajustes;
    ajustes.setValue(u"mayusculaInicial"_s, m_mayusculaInicial);
    ajustes.setValue(u"zoomAlPellizcar"_s, m_zoomAlPellizcar);
    // The window's preferences are written just when the dialog's copy differs from them.
    if (m_control && !(m_prefsEnfoque == m_control->prefsEnfoque.value()))
        m_control->guardarPrefsEnfoque(m_prefsEnfoque);

    // Set and drawn before the first suspension, so Guardar is already disabled while the session
    // is saving.
    m_guardando = true;
    redibujar();
    QJsonObject cambiados = cambios(m_original, m_borrador);
    if (soloLectura()) {
        // `keys()` returns a separate list, so entries can be removed during the loop. For a
        // reader, a changed "notas_visibles" stays and a changed "colores_tipo_escena" is dropped.
        for (const QString &clave : cambiados.keys())
            if (!clavesPersonales().contains(clave))
                cambiados.remove(clave);
    }

    // The dialog can be destroyed while the save is awaited. This pointer lives in the coroutine
    // and is checked before any member is touched again.
    QPointer<VistaConfiguracion> yo(this);
    const std::optional<QString> fallo = co_await guardarCambios(m_sesion, cambiados);
    if (!yo)
        co_return;
    if (fallo) {
        m_error = fallo;
        // Must be cleared before the redraw, or Guardar would stay disabled. The dialog remains
        // open with its draft, so the user can try again.
        m_guardando = false;
        redibujar();
        co_return;
    }
    // The flag is still set while the dialog closes, so a click on Guardar in that time cannot
    // start a second save.
    accept();
    m_guardando = false;
}
