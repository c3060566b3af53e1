/*
 * Lets the user pick scenes and makes a PDF of them, to open or to save. The constructor builds
 * the widgets and then loads the session into `m_escenas`; from there on the chosen ids live in
 * `m_seleccion`, and the check boxes are only its picture. Lists, menus and range change that set,
 * and `actualizar` redraws everything that depends on it. `generar` makes the PDF here or asks the
 * service for it, with `m_generando` barring a second run. The coroutines can outlive the dialog,
 * so they test a QPointer after waiting and before touching members again.
 */
#include "VistaSides.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "comun/GuardadoSeguro.h"
#include "comun/Idioma.h"
#include "impresion/PdfGuion.h"
#include "plataforma/Escritorio.h"
#include "plataforma/GuardarPdf.h"
#include "plataforma/VentanaPdf.h"
#include "produccion/ReportesDatos.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "ventana/VentanaEditor.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Longest watermark text, measured with `Grafemas::contar` rather than by the string's size.
constexpr int largoMarca = 60;

// The label has no parent yet: the caller must put it in a layout, which gives it an owner. The
// same holds for `secundario`.
QLabel *titulo(const QString &texto)
{
    auto *etiqueta = new QLabel(texto);
    QFont fuente = etiqueta->font();
    fuente.setBold(true);
    etiqueta->setFont(fuente);
    return etiqueta;
}

QLabel *secundario(const QString &texto)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    // The options' column is narrow, and English runs longer than Spanish.
    etiqueta->setWordWrap(true);
    return etiqueta;
}

} // namespace

// Prefers a folder of the user's session that only its owner can read, and falls back to a
// temporary one when there is none or it cannot be prepared. Returns an empty string when both
// fail, which `escribirYAbrir` reports.
QString VistaSides::carpetaPrivada()
{
    const QString tiempoReal = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!tiempoReal.isEmpty()) {
        // Not the bare application name: that is the single-instance socket's, and a folder
        // standing there first would keep the next launch from handing over its addresses.
        const QString carpeta
            = QDir(tiempoReal).filePath(QStringLiteral("tavorline-dravelin-sides"));
        // `mkpath` also succeeds when the folder is already there, so the permissions are set
        // again on each call.
        if (QDir().mkpath(carpeta)
            && QFile::setPermissions(
                carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return carpeta;
    }
    // Kept for the run: the sides stay readable while the viewer has them open.
    static QTemporaryDir propia;
    // Being static, it is created the first time this point is reached and reused by later calls.
    return propia.isValid() ? propia.path() : QString();
}

VistaSides::VistaSides(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setWindowTitle(tr("Sides"));
    setWindowModality(Qt::WindowModal);
    resize(820, 620);
    // The order matters: `cargar` fills widgets that `construir` creates, and relies on the
    // signals connected there.
    construir();
    cargar();
}

// Creates the widgets and their connections and puts no script data in them. Nothing here sets off
// `actualizar`, which needs the widgets made last, such as the footer and the two PDF buttons.
void VistaSides::construir()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 20, 20, 20);
    raiz->setSpacing(12);

    auto *cabecera = new QHBoxLayout;
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(titulo(tr("Sides")));
    auto *explicacion
        = secundario(tr("Un PDF con las páginas originales del guion donde están las "
                        "escenas que elijas; lo demás de esas páginas sale tachado."));
    explicacion->setWordWrap(true);
    textos->addWidget(explicacion);
    cabecera->addLayout(textos, 1);
    auto *cerrar = new QPushButton(tr("Cerrar"));
    // Buttons in a dialog take the Enter key by default when focused; this is turned off here and
    // on the others so that "Generar PDF" stays the default one.
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar, 0, Qt::AlignTop);
    raiz->addLayout(cabecera);

    auto *contenido = new QHBoxLayout;
    contenido->setSpacing(16);
    auto *columnaEscenas = new QVBoxLayout;
    columnaEscenas->setSpacing(6);
    auto *linea = new QHBoxLayout;
    m_cuenta = secundario(QString());
    linea->addWidget(m_cuenta, 1);
    auto *todas = new QPushButton(tr("Todas"));
    auto *ninguna = new QPushButton(tr("Ninguna"));
    for (QPushButton *boton : {todas, ninguna}) {
        boton->setFlat(true);
        boton->setAutoDefault(false);
        linea->addWidget(boton);
    }
    connect(todas, &QPushButton::clicked, this, [this] {
        // Starts from nothing and skips omitted scenes itself, since it does not go through
        // `agregar`.
        m_seleccion.clear();
        for (const Sides::Escena &escena : std::as_const(m_escenas)) {
            if (!escena.omitida)
                m_seleccion.insert(escena.id);
        }
        actualizar();
    });
    connect(ninguna, &QPushButton::clicked, this, [this] {
        m_seleccion.clear();
        actualizar();
    });
    columnaEscenas->addLayout(linea);
    m_vacio = secundario(tr("Este guion todavía no tiene escenas."));
    columnaEscenas->addWidget(m_vacio);
    m_lista = new QListWidget;
    m_lista->setObjectName(QStringLiteral("escenas"));
    connect(m_lista, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // The signal also fires when code changes a row. `m_llenando` marks those moments, so that
        // only the user's clicks reach the selection.
        if (m_llenando)
            return;
        const QString id = item->data(Qt::UserRole).toString();
        if (item->checkState() == Qt::Checked)
            agregar({id});
        else
            m_seleccion.remove(id);
        // Needed for the removal, which has no redraw of its own; `agregar` has already made one.
        actualizar();
    });
    columnaEscenas->addWidget(m_lista, 1);
    contenido->addLayout(columnaEscenas, 1);

    auto *opciones = new QVBoxLayout;
    opciones->setSpacing(14);
    // Returns a box already placed in the column, for the caller to fill. An empty name gives a
    // section without a title, as for the watermark, where the check box heads it.
    const auto seccion = [&](const QString &nombre) {
        auto *caja = new QVBoxLayout;
        caja->setSpacing(4);
        if (!nombre.isEmpty())
            caja->addWidget(titulo(nombre));
        opciones->addLayout(caja);
        return caja;
    };
    m_porPersonaje = new QToolButton;
    m_porPersonaje->setText(tr("Marcar sus escenas…"));
    m_porPersonaje->setPopupMode(QToolButton::InstantPopup);
    // The menu starts empty and belongs to the button; `cargar` fills it. The one for days is
    // filled by `mostrarDias`.
    m_porPersonaje->setMenu(new QMenu(m_porPersonaje));
    seccion(tr("Por personaje"))->addWidget(m_porPersonaje);
    QVBoxLayout *dias = seccion(tr("Por día de rodaje"));
    m_porDia = new QToolButton;
    m_porDia->setText(tr("Marcar las escenas del día…"));
    m_porDia->setPopupMode(QToolButton::InstantPopup);
    m_porDia->setMenu(new QMenu(m_porDia));
    // One label serves two messages: that the days are loading and that there are none.
    m_sinDias = secundario(tr("Cargando…"));
    m_sinDias->setWordWrap(true);
    dias->addWidget(m_porDia);
    dias->addWidget(m_sinDias);
    QVBoxLayout *rango = seccion(tr("Rango de escenas"));
    auto *campos = new QHBoxLayout;
    campos->setSpacing(6);
    m_de = new QLineEdit;
    m_de->setPlaceholderText(tr("De"));
    m_a = new QLineEdit;
    m_a->setPlaceholderText(tr("A"));
    for (QLineEdit *campo : {m_de, m_a})
        campo->setFixedWidth(60);
    auto *marcar = new QPushButton(tr("Marcar"));
    marcar->setAutoDefault(false);
    campos->addWidget(m_de);
    campos->addWidget(secundario(tr("a")));
    campos->addWidget(m_a);
    campos->addWidget(marcar);
    campos->addStretch();
    rango->addLayout(campos);
    m_error = new QLabel;
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: red"));
    m_error->hide();
    rango->addWidget(m_error);
    connect(marcar, &QPushButton::clicked, this, &VistaSides::marcarRango);
    connect(m_a, &QLineEdit::returnPressed, this, &VistaSides::marcarRango);
    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    opciones->addWidget(divisor);
    QVBoxLayout *marca = seccion(QString());
    m_conMarca = new QCheckBox(tr("Marca de agua"));
    m_marca = new QLineEdit;
    m_marca->setPlaceholderText(tr("ej. ELIA FORNAS · CASTING"));
    marca->addWidget(m_conMarca);
    marca->addWidget(m_marca);
    marca->addWidget(secundario(tr("Sólo para estas sides; no cambia la del guion.")));
    connect(m_conMarca, &QCheckBox::toggled, this, &VistaSides::actualizar);
    connect(m_marca, &QLineEdit::textChanged, this, [this](const QString &texto) {
        // Setting the cut text emits the same signal again, and that inner call does the redraw.
        // With 75 pasted, the outer call cuts to 60 and returns; the inner one sees 60 and goes on
        // to `actualizar`.
        if (Grafemas::contar(texto) > largoMarca) {
            m_marca->setText(Grafemas::primeros(texto, largoMarca));
            return;
        }
        actualizar();
    });
    QVBoxLayout *resaltar = seccion(tr("Resaltar los diálogos de"));
    m_resaltar = new QComboBox;
    resaltar->addWidget(m_resaltar);
    opciones->addStretch();
    // A fixed width can be set on a widget but not on a layout, hence this wrapper.
    auto *columnaOpciones = new QWidget;
    columnaOpciones->setFixedWidth(260);
    columnaOpciones->setLayout(opciones);
    contenido->addWidget(columnaOpciones);
    raiz->addLayout(contenido, 1);

    auto *pie = new QHBoxLayout;
    m_pie = secundario(QString());
    pie->addWidget(m_pie, 1);
    m_generar = new QPushButton(tr("Generar PDF"));
    m_generar->setDefault(true);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without anyone holding it.
    connect(m_generar, &QPushButton::clicked, this, [this] { generar(); });
    m_guardar = new QPushButton(tr("Guardar PDF…"));
    m_guardar->setObjectName(QStringLiteral("guardarPdf"));
    m_guardar->setAutoDefault(false);
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardarPdf(); });
    pie->addWidget(m_guardar);
    pie->addWidget(m_generar);
    raiz->addLayout(pie);
}

// Takes its picture of the script once: rows, numbers, watermark and the dates the script itself
// records. The shooting days may arrive later, through `pedirDias`.
void VistaSides::cargar()
{
    if (!m_sesion)
        return;
    QHash<QString, QString> numeros;
    if (m_control) {
        for (const FilaEscena &fila : m_control->filasActuales()) {
            // The first row with an id gives its number; later ones with the same id are ignored.
            if (!numeros.contains(fila.id))
                numeros.insert(fila.id, fila.numero);
        }
    }
    m_escenas = Sides::escenas(m_sesion->renglones(), numeros, m_sesion->catalogoDesglose());
    const QJsonObject configuracion = m_sesion->datosConfiguracion();
    // The watermark fields are filled before `m_llenando` is raised. Their signals run
    // `actualizar`, which lowers the flag as it ends and would leave the list's filling unguarded.
    m_conMarca->setChecked(configuracion.value(u"marca_agua_activa").toBool(false));
    m_marca->setText(configuracion.value(u"marca_agua_texto").toString());
    const QList<Sides::Dia> propios = Sides::diasLocales(m_sesion->renglones(), configuracion);
    m_llenando = true;
    m_lista->clear();
    for (const Sides::Escena &escena : std::as_const(m_escenas)) {
        // Being omitted wins over the heading's text, and an empty heading still gets a readable
        // line.
        const QString linea = escena.omitida ? tr("OMITIDA")
            : escena.encabezado.isEmpty()    ? tr("Escena sin encabezado")
                                             : escena.encabezado.toUpper();
        QString texto = escena.numero + QStringLiteral("   ") + linea;
        if (!escena.personajes.isEmpty())
            texto += u'\n' + escena.personajes.join(QStringLiteral(", "));
        auto *item = new QListWidgetItem(texto, m_lista);
        item->setData(Qt::UserRole, escena.id);
        // An omitted scene shows its check box but is not enabled, so the user cannot tick it.
        Qt::ItemFlags banderas = Qt::ItemIsUserCheckable;
        if (!escena.omitida)
            banderas |= Qt::ItemIsEnabled;
        item->setFlags(banderas);
        item->setCheckState(Qt::Unchecked);
    }
    m_llenando = false;

    QMenu *menuPersonajes = m_porPersonaje->menu();
    menuPersonajes->clear();
    m_resaltar->clear();
    // "Nadie" carries an empty value, which `generar` reads as no highlight.
    m_resaltar->addItem(tr("Nadie"), QString());
    for (const QString &nombre : personajes()) {
        // The name is captured by value because the action outlives the loop. Choosing it adds to
        // the selection and leaves the scenes already ticked.
        menuPersonajes->addAction(nombre, this, [this, nombre] {
            QStringList ids;
            for (const Sides::Escena &escena : std::as_const(m_escenas)) {
                if (escena.personajes.contains(nombre))
                    ids.append(escena.id);
            }
            agregar(ids);
            // The highlight follows the character only while it is on "Nadie"; a choice already
            // made stays.
            if (m_resaltar->currentData().toString().isEmpty())
                m_resaltar->setCurrentIndex(m_resaltar->findData(nombre));
        });
        m_resaltar->addItem(nombre, nombre);
    }
    actualizar();
    // A local script has no calendar to ask for, so its own dates are final. Otherwise the first
    // `mostrarDias` shows the loading text while the request runs.
    if (m_sesion->esLocal()) {
        m_dias = propios;
        mostrarDias();
        return;
    }
    mostrarDias();
    pedirDias(propios);
}

// The service's answer replaces the script's dates instead of joining them; `propios` serves only
// when the request fails. It comes by value because the coroutine goes on after `cargar` has
// returned.
QCoro::Task<> VistaSides::pedirDias(QList<Sides::Dia> propios)
{
    QPointer<VistaSides> yo(this);
    const QString codigo = m_sesion->codigo();
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI cliente = cuenta.cliente();
    std::optional<QList<QJsonObject>> respuesta;
    try {
        respuesta = co_await cliente.sidesDias(codigo);
    } catch (const std::exception &) {
        // The calendar is a convenience here: without it the script's own dates still serve,
        // and the user has nothing to act on.
        respuesta.reset();
    }
    // The dialog may have been closed during the request, and everything below writes to its
    // members.
    if (!yo)
        co_return;
    if (!respuesta) {
        m_dias = propios;
        mostrarDias();
        co_return;
    }
    QList<Sides::Dia> dias;
    for (const QJsonObject &entrada : std::as_const(*respuesta)) {
        const QJsonValue fecha = entrada.value(u"fecha");
        if (!fecha.isString())
            continue;
        // A list holding anything but ids names no scene at all.
        Sides::Dia dia {fecha.toString(), {}};
        const QJsonArray ids = entrada.value(u"escenaIds").toArray();
        // The test passes for an empty list, so a day without scenes is still shown. A list with
        // one string and one number gives a day with zero scenes.
        if (std::all_of(ids.cbegin(), ids.cend(),
                        [](const QJsonValue &id) { return id.isString(); })) {
            for (const QJsonValue &id : ids)
                dia.escenas.append(id.toString());
        }
        dias.append(dia);
    }
    m_dias = dias;
    mostrarDias();
}

// `m_dias` has three states: no value while the answer is awaited, an empty list when there are no
// days, and a filled one that becomes the menu. The button and the message take turns being
// visible.
void VistaSides::mostrarDias()
{
    QMenu *menuDias = m_porDia->menu();
    menuDias->clear();
    if (!m_dias) {
        m_porDia->hide();
        m_sinDias->setText(tr("Cargando…"));
        m_sinDias->show();
        return;
    }
    for (qsizetype i = 0; i < m_dias->size(); ++i) {
        // Copied so that the action keeps its own scenes even if `m_dias` is replaced later.
        const Sides::Dia dia = m_dias->at(i);
        // The day's number is its place in the list, so the first entry reads "Día 1". Qt fills
        // the count from the last argument of `tr`.
        const QString etiqueta = tr("Día %1 · %2 (%n escenas)", nullptr, int(dia.escenas.size()))
                                     .arg(i + 1)
                                     .arg(ReportesDatos::fechaLarga(dia.fecha));
        menuDias->addAction(etiqueta, this, [this, dia] { agregar(dia.escenas); });
    }
    m_porDia->setVisible(!m_dias->isEmpty());
    m_sinDias->setText(tr("No hay escenas agendadas en el Calendario (de este guion o de su "
                          "Traziva)."));
    m_sinDias->setVisible(m_dias->isEmpty());
}

// Joins the names of all rows, omitted ones included, without repeats. They are in the same form
// as in each row, so the menu's action can look them up with a plain `contains`.
QStringList VistaSides::personajes() const
{
    QSet<QString> todos;
    for (const Sides::Escena &escena : m_escenas) {
        for (const QString &nombre : escena.personajes)
            todos.insert(nombre);
    }
    QStringList lista(todos.cbegin(), todos.cend());
    QCollator collator {QLocale(Idioma::actual())};
    std::sort(lista.begin(), lista.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return lista;
}

// Adds and never removes. It walks the known scenes instead of `ids`, so an unknown id, such as a
// calendar day may bring, or an omitted scene falls out. With the same test under "Todas", this
// keeps omitted scenes out of `m_seleccion`, which `generar` relies on when it compares counts.
void VistaSides::agregar(const QStringList &ids)
{
    for (const Sides::Escena &escena : std::as_const(m_escenas)) {
        if (!escena.omitida && ids.contains(escena.id))
            m_seleccion.insert(escena.id);
    }
    actualizar();
}

void VistaSides::marcarRango()
{
    // An empty second field means a single scene: "12" and nothing is the range from 12 to 12.
    const QString ultimo = m_a->text().isEmpty() ? m_de->text() : m_a->text();
    const std::optional<QStringList> rango = Sides::enRango(m_escenas, m_de->text(), ultimo);
    // No value means that a number was not found. A range holding only omitted scenes gives an
    // empty list, which is no error and adds nothing.
    if (!rango) {
        m_error->setText(tr("No encontré esas escenas. Usa los números tal como aparecen en el "
                            "guion (por ejemplo 12 o 12A)."));
        m_error->show();
        return;
    }
    m_error->hide();
    m_error->clear();
    agregar(*rango);
}

// What must hold before a PDF can be made: at least one scene and, if the watermark is on, a text
// that is not blank. It decides the buttons' state and is tested again in `generar`.
bool VistaSides::listas() const
{
    return !m_seleccion.isEmpty()
        && (!m_conMarca->isChecked()
            || !Blancos::sinEspaciosNiTabuladores(m_marca->text()).isEmpty());
}

// The first two tests are those of `listas`, so a disabled button comes with its reason. Any new
// condition there needs its message here.
QString VistaSides::pie() const
{
    if (m_seleccion.isEmpty())
        return tr("Elige al menos una escena.");
    if (m_conMarca->isChecked() && Blancos::sinEspaciosNiTabuladores(m_marca->text()).isEmpty())
        return tr("Escribe el texto de la marca de agua.");
    QStringList numeros;
    // Walks the scenes and not the set, which has no order, so the numbers come out as in the
    // script.
    for (const Sides::Escena &escena : m_escenas) {
        if (m_seleccion.contains(escena.id))
            numeros.append(escena.numero);
    }
    return tr("Escenas:") + u' ' + numeros.join(QStringLiteral(", "));
}

// Redraws from the members and never changes the selection, so it can be called after any change
// and more than once.
void VistaSides::actualizar()
{
    // `setCheckState` emits `itemChanged`, whose handler calls back here; the flag stops that
    // loop.
    m_llenando = true;
    for (int i = 0; i < m_lista->count(); ++i) {
        QListWidgetItem *item = m_lista->item(i);
        item->setCheckState(m_seleccion.contains(item->data(Qt::UserRole).toString())
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    m_llenando = false;
    m_cuenta->setText(QString::number(m_seleccion.size()) + tr(" escenas elegidas"));
    m_vacio->setVisible(m_escenas.isEmpty());
    m_marca->setEnabled(m_conMarca->isChecked());
    m_pie->setText(pie());
    m_generar->setText(m_generando ? tr("Generando…") : tr("Generar PDF"));
    m_generar->setEnabled(listas() && !m_generando);
    m_guardar->setEnabled(listas() && !m_generando);
}

void VistaSides::alertar(const QString &mensaje)
{
    Escritorio::actual().alertar(mensaje);
}

// Asks the service for the whole script with its own mark. A failed request or an answer that is
// not a PDF gives no value, and the message is left to `generar`.
QCoro::Task<std::optional<QByteArray>> VistaSides::pdfDelServicio()
{
    QPointer<VistaSides> yo(this);
    // What the request needs is taken into locals before the first wait, so nothing in between
    // reads the dialog's members.
    const QString codigo = m_sesion->codigo();
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI cliente = cuenta.cliente();
    // The location is optional and is passed on as it comes; its absence does not stop the
    // request.
    const std::optional<Ubicacion> ubicacion = co_await Escritorio::actual().ubicacion(6s);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await cliente.pdfConMarcaForense(codigo, ubicacion);
    } catch (const std::exception &) {
        // Whatever went wrong, the user learns the one thing that matters: no PDF was made.
        bytes.reset();
    }
    // An error page sent with a success status is no PDF either.
    if (bytes && !bytes->startsWith("%PDF-"))
        bytes.reset();
    if (!yo)
        co_return std::nullopt;
    co_return bytes;
}

// `ruta` is filled in even when writing fails, so it means something only when the result is true.
bool VistaSides::escribirYAbrir(const QByteArray &pdf, QString &ruta)
{
    const QString carpeta = carpetaPrivada();
    // The file's name is the script's own; a name that would climb out of the folder is cut to
    // its last piece.
    const QString nombre = QFileInfo(m_sesion->nombreArchivo()).fileName();
    ruta = QDir(carpeta).filePath(nombre + QStringLiteral("-sides.pdf"));
    // Holds the error message, or nothing if the file was written. The empty folder is tested
    // first so that no write is tried with a bare name.
    const std::optional<QString> fallo = carpeta.isEmpty()
        ? tr("No hay una carpeta donde escribir los sides.")
        : GuardadoSeguro::guardar(ruta, pdf);
    if (fallo) {
        alertar(*fallo);
        return false;
    }
    Q_EMIT generado(ruta);
    // Shown in a window of the application when the desktop has no program for it.
    VentanaPdf::abrir(ruta, QFileInfo(ruta).fileName(), this);
    return true;
}

// Makes the PDF and then opens or saves it, according to `m_paraGuardar`. Returns the path of the
// file opened; the string is empty when it could not start, failed or handed the PDF over to be
// saved.
QCoro::Task<QString> VistaSides::generar()
{
    if (!listas() || m_generando || !m_sesion || !m_control)
        co_return QString();
    QPointer<VistaSides> yo(this);
    m_generando = true;
    actualizar();
    // Runs on every way out, also after the dialog is gone, so it holds the QPointer and not
    // `this`. Without it an early return would leave the buttons disabled.
    const auto fin = qScopeGuard([yo] {
        if (!yo)
            return;
        yo->m_generando = false;
        yo->actualizar();
    });
    QStringList numeros;
    qsizetype disponibles = 0;
    for (const Sides::Escena &escena : std::as_const(m_escenas)) {
        // Adds one for each scene that is not omitted.
        disponibles += !escena.omitida;
        if (m_seleccion.contains(escena.id))
            numeros.append(escena.numero);
    }
    const QJsonValue forense = m_sesion->datosConfiguracion().value(u"marca_forense");
    std::optional<QByteArray> pdf;
    // The selection holds no omitted scenes, so equal counts mean that all the others are chosen.
    // With ten scenes and two omitted, choosing eight goes to the service and choosing seven is
    // made here.
    if (forense.isBool() && forense.toBool() && !m_sesion->esLocal()
        && numeros.size() == disponibles) {
        // Every scene of a marked script is the whole script: it only leaves with the service's
        // mark, without the sides' header, watermark or highlight.
        pdf = co_await pdfDelServicio();
        // Both the dialog and the session may have gone during the wait, and the steps below use
        // them.
        if (!yo || !m_sesion)
            co_return QString();
    } else {
        const QString resaltar = m_resaltar->currentData().toString();
        const std::optional<QString> personaje
            = resaltar.isEmpty() ? std::nullopt : std::optional<QString>(resaltar);
        PdfGuion::OpcionesSides opciones;
        opciones.escenas = m_seleccion;
        opciones.encabezado = Sides::encabezado(m_sesion->titulo(), numeros, personaje);
        if (m_conMarca->isChecked())
            opciones.marca = Blancos::sinEspaciosNiTabuladores(m_marca->text());
        opciones.resaltar = personaje;
        pdf = PdfGuion::crear(*m_sesion, *m_control, opciones);
    }
    if (!pdf) {
        alertar(tr("No se pudo generar el PDF."));
        co_return QString();
    }
    // Read only once the PDF exists, which is why `guardarPdf` keeps the flag raised until this
    // coroutine ends.
    if (m_paraGuardar) {
        GuardarPdf::guardar(
            *pdf, QFileInfo(m_sesion->nombreArchivo()).fileName() + QStringLiteral("-sides.pdf"));
        co_return QString();
    }
    QString ruta;
    if (!escribirYAbrir(*pdf, ruta))
        co_return QString();
    co_return ruta;
}

// Runs `generar` with its result sent to be saved instead of opened.
QCoro::Task<> VistaSides::guardarPdf()
{
    // Raising the flag during a run already under way would change where that run's PDF goes.
    if (m_generando)
        co_return;
    QPointer<VistaSides> yo(this);
    m_paraGuardar = true;
    co_await generar();
    // Lowered again so that the next "Generar PDF" opens its file; skipped if the dialog has gone.
    if (yo)
        yo->m_paraGuardar = false;
}
