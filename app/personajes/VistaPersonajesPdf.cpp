// The "Exportar PDF" panel of the characters window: which characters and which parts of their
// sheets, and the export itself (the core writes the report, the service renders it, the save
// panel stores it).
#include "VistaPersonajes.h"

#include "EstiloFicha.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "plataforma/GuardarPdf.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the records; the core takes them as one JSON array.
QJsonArray arregloPdf(const QList<QJsonObject> &registros)
{
    QJsonArray lista;
    for (const QJsonObject &registro : registros)
        lista.append(registro);
    return lista;
}

} // namespace

// The result follows the order of the list, not the order of ticking: with A, B, C in the list and
// C then A ticked, it gives A, C. A ticked name that is no longer in the list drops out by itself.
QStringList VistaPersonajes::nombresPdf() const
{
    QStringList nombres;
    for (const Personaje &p : m_e.lista)
        if (m_e.pdfTodos || m_e.marcados.contains(p.nombre))
            nombres.append(p.nombre);
    return nombres;
}

// Everything up to the request runs without a wait, so the report is written from one consistent
// state of the window. Each check that fails returns before m_exportando is set and has nothing to
// undo.
QCoro::Task<> VistaPersonajes::exportar()
{
    // One export at a time: the button is off meanwhile, and a press that still arrives is
    // dropped rather than opening a second save panel.
    if (m_exportando)
        co_return;
    const QStringList nombres = nombresPdf();
    if (nombres.isEmpty()) {
        m_e.pdfError = tr("Marca al menos un personaje.");
        Q_EMIT m_e.cambiado();
        co_return;
    }
    // A local script's code is its file's path: it is never put in a service address.
    if (m_sesion.esLocal()) {
        m_e.pdfError = tr("El PDF de personajes sólo se puede hacer en un guion de Tavorline.");
        Q_EMIT m_e.cambiado();
        co_return;
    }
    // The core writes the report from the document it holds, so both the core and the document's
    // number are needed.
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    const std::optional<int> documento = m_sesion.documento();
    if (!nucleo || !documento)
        co_return;
    QJsonObject incluir;
    for (auto it = m_e.incluir.cbegin(); it != m_e.incluir.cend(); ++it)
        incluir.insert(it.key(), it.value());
    // The stored settings are passed on just when they are a JSON object; a missing or differently
    // shaped value becomes nullopt and is not sent as an empty object.
    const QJsonValue guardada = m_sesion.datosConfiguracion().value(u"personajes");
    QString html;
    try {
        // The core's call is synchronous, so its failure can be shown directly through this; the
        // guarded pointer is needed only from the wait onwards.
        html = nucleo->personajesPdf(*documento, arregloPdf(m_e.filas),
                                     guardada.isObject() ? std::optional(guardada.toObject())
                                                         : std::nullopt,
                                     nombres, incluir, carril(), false);
    } catch (const Error &error) {
        m_e.pdfError = error.descripcion();
        Q_EMIT m_e.cambiado();
        co_return;
    }

    QPointer<VistaPersonajes> yo(this);
    // The code and the file name are read before the wait, so nothing has to be asked of the
    // session afterwards. A script named guion gives guion-personajes.pdf.
    const QString codigo = m_sesion.codigo();
    const QString nombre = m_sesion.nombreArchivo() + u"-personajes.pdf"_s;
    const Cuenta &cuenta = Cuenta::shared();
    // The client is a local so that it lives in the coroutine's frame until the reply arrives.
    const ClienteAPI api = cuenta.cliente();
    // The flag is raised just before the one wait and the signal follows it, so that a rebuilt
    // panel shows its button off.
    m_exportando = true;
    Q_EMIT m_e.cambiado();
    QByteArray pdf;
    std::optional<QString> fallo;
    try {
        pdf = co_await api.reportePdf(codigo, u"personajes"_s, u"personajes"_s, html);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    // If the window closed during the wait, the PDF is dropped and no save panel opens.
    if (!yo)
        co_return;
    // The flag is lowered on failure as well; otherwise the guard at the top would refuse every
    // later export.
    yo->m_exportando = false;
    // A later success leaves an earlier failure's text in place.
    if (fallo)
        yo->m_e.pdfError = *fallo;
    Q_EMIT yo->m_e.cambiado();
    // Saving comes after the signal, when the state no longer says that an export is running.
    if (!fallo)
        GuardarPdf::guardar(pdf, nombre);
}

// Builds the panel afresh from m_e and returns it without a parent, so the caller has to take
// ownership. Most controls change m_e and emit cambiado to have the new state drawn; they do not
// adjust their neighbours themselves.
QWidget *VistaPersonajes::exportarPdf()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("panelPdf"));
    auto *columna = new QVBoxLayout(panel);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(10);

    auto *cabecera = new QHBoxLayout;
    QLabel *titulo = EstiloFicha::encabezado(tr("Exportar PDF"), panel);
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    QPushButton *cerrar = EstiloFicha::quitar(tr("Cerrar"), panel);
    // Closing resets just the choice of panel; the ticks, the options and the error text stay in
    // m_e.
    connect(cerrar, &QPushButton::clicked, this, [this] {
        m_e.panel.reset();
        Q_EMIT m_e.cambiado();
    });
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    auto *modo = new QHBoxLayout;
    modo->setSpacing(0);
    auto *todos = new QPushButton(tr("Todos (%1)").arg(m_e.lista.size()), panel);
    todos->setObjectName(QStringLiteral("pdfTodos"));
    auto *elegir = new QPushButton(tr("Elegir personajes"), panel);
    elegir->setObjectName(QStringLiteral("pdfElegir"));
    auto *grupo = new QButtonGroup(panel);
    // The exclusive group keeps one of the two buttons pressed, and a second press on it does not
    // release it.
    grupo->setExclusive(true);
    for (QPushButton *boton : {todos, elegir}) {
        boton->setCheckable(true);
        boton->setAutoDefault(false);
        grupo->addButton(boton);
        modo->addWidget(boton);
    }
    (m_e.pdfTodos ? todos : elegir)->setChecked(true);
    // Changing the mode leaves marcados alone, so going to all the characters and back finds the
    // same ticks.
    connect(todos, &QPushButton::clicked, this, [this] {
        m_e.pdfTodos = true;
        Q_EMIT m_e.cambiado();
    });
    connect(elegir, &QPushButton::clicked, this, [this] {
        m_e.pdfTodos = false;
        Q_EMIT m_e.cambiado();
    });
    columna->addLayout(modo);

    if (!m_e.pdfTodos) {
        auto *cuenta = new QHBoxLayout;
        cuenta->addWidget(
            EstiloFicha::texto(tr("%1 de %2").arg(m_e.marcados.size()).arg(m_e.lista.size()),
                               EstiloFicha::pie, panel, true));
        cuenta->addStretch(1);
        // The counts decide the link: 3 of 3 ticked offers to clear, 2 of 3 offers to tick the
        // rest. The value is captured, so the press does what the label said when it was drawn.
        const bool completos = m_e.marcados.size() == m_e.lista.size();
        QPushButton *todosONinguno
            = EstiloFicha::enlace(completos ? tr("Ninguno") : tr("Todos"), "marcarTodos", panel);
        connect(todosONinguno, &QPushButton::clicked, this, [this, completos] {
            // Clearing first serves both cases: for none it is the whole job, for all it prevents
            // names already ticked from being added twice.
            m_e.marcados.clear();
            if (!completos)
                for (const Personaje &p : m_e.lista)
                    m_e.marcados.append(p.nombre);
            Q_EMIT m_e.cambiado();
        });
        cuenta->addWidget(todosONinguno);
        columna->addLayout(cuenta);
        for (const Personaje &p : m_e.lista) {
            auto *fila = new QHBoxLayout;
            auto *marca = new QCheckBox(p.nombre, panel);
            marca->setObjectName(u"marcar_"_s + p.nombre);
            marca->setChecked(m_e.marcados.contains(p.nombre));
            // The name is copied into the lambda because p is a reference that ends with the loop.
            connect(marca, &QCheckBox::clicked, this, [this, nombre = p.nombre](bool encendido) {
                // Removing before adding keeps a name in marcados at most once, which the count in
                // "%1 de %2" relies on.
                m_e.marcados.removeAll(nombre);
                if (encendido)
                    m_e.marcados.append(nombre);
                // The error may be the one that asks for at least one character, which a tick can
                // settle.
                m_e.pdfError.clear();
                Q_EMIT m_e.cambiado();
            });
            fila->addWidget(marca);
            fila->addStretch(1);
            fila->addWidget(EstiloFicha::texto(QString::number(p.porcentaje) + u'%',
                                               EstiloFicha::llamada, panel, true));
            columna->addLayout(fila);
        }
    }

    QLabel *incluirTitulo = EstiloFicha::texto(tr("Incluir"), EstiloFicha::pie, panel, true);
    QFont seminegrita = incluirTitulo->font();
    seminegrita.setWeight(QFont::DemiBold);
    incluirTitulo->setFont(seminegrita);
    columna->addWidget(incluirTitulo);
    const QMap<QString, bool> &secciones = m_e.config.secciones;
    // The order here is the order on the panel. The keys are those of m_e.incluir, which exportar
    // hands to the core, so renaming one means changing its reader too.
    const QList<std::pair<const char *, QString>> opciones {
        {"datos", tr("Presencia y datos")},
        {"quien", tr("Quién es")},
        {"arco", tr("Arco")},
        {"relaciones", tr("Relaciones")},
        {"voz", tr("Su voz")},
        {"foto", tr("Foto")},
        {"pagina", tr("Cada personaje en su propia página")},
    };
    for (const auto &[clave, titulo] : opciones) {
        const QString llave = QLatin1String(clave);
        // A section switched off in the sheet hides its option, which keeps its value.
        const bool seccion = llave == u"arco" || llave == u"relaciones" || llave == u"voz";
        // A section absent from the settings counts as switched on: with voz set to false and arco
        // not listed, voz is hidden and arco is shown.
        if (seccion && !secciones.value(llave, true))
            continue;
        columna->addWidget(incluirOpcion(llave, titulo, panel));
    }

    if (!m_e.pdfError.isEmpty()) {
        QLabel *error = EstiloFicha::error(m_e.pdfError, panel);
        error->setObjectName(QStringLiteral("pdfError"));
        error->setWordWrap(true);
        columna->addWidget(error);
    }
    auto *exportarBoton = new QPushButton(tr("Exportar PDF"), panel);
    exportarBoton->setObjectName(QStringLiteral("exportarPdfPanel"));
    exportarBoton->setDefault(true);
    // The state is read once, here; exportar emits cambiado when the flag goes up and again when
    // it comes down, so the panel can be redrawn both times.
    exportarBoton->setEnabled(!m_exportando);
    connect(exportarBoton, &QPushButton::clicked, this, [this] { exportar(); });
    columna->addWidget(exportarBoton);
    columna->addStretch(1);
    return panel;
}

// An option with no stored value appears unticked, and showing it stores nothing, because the tick
// is set before the signal is connected.
QWidget *VistaPersonajes::incluirOpcion(const QString &clave, const QString &titulo, QWidget *padre)
{
    auto *opcion = new QCheckBox(titulo, padre);
    opcion->setObjectName(u"incluir_"_s + clave);
    opcion->setChecked(m_e.incluir.value(clave, false));
    // No cambiado here: the box already shows its new state and nothing else on the panel depends
    // on it.
    connect(opcion, &QCheckBox::toggled, this,
            [this, clave](bool encendido) { m_e.incluir[clave] = encendido; });
    return opcion;
}
