/*
 * Shows the sheet where the user sets up a scheduling run, and hands the finished proposal to a
 * callback. The generator holds the options: each control writes to it, its change signals reach
 * `refrescar`, and `refrescar` throws the whole content away and builds a new one from the
 * generator's current state. The only choice kept in the sheet itself is `m_acepto`, the consent
 * ticked here, which has to outlive those rebuilds. The content is either the form or a message
 * with a close button, when there is no generator, the assistant reports an impediment or the
 * production has no start date. `agendar` starts the run as a coroutine that may finish after the
 * sheet is gone, so it works on copies and guarded pointers.
 */
#include "VistaOpcionesAgenda.h"

#include "agenda/GeneradorAgenda.h"
#include "asistente/AvisoConsentimiento.h"
#include "produccion/Desglose.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Taken from the palette rather than fixed, so secondary text follows the active theme.
const QString secundario = QStringLiteral("color: palette(placeholder-text);");

// An empty `estilo` leaves the label with its inherited look, as the lines that count scenes
// without a time or summary do.
QLabel *texto(const QString &contenido, const QString &estilo, QWidget *padre,
              const QString &nombre = {})
{
    auto *etiqueta = new QLabel(contenido, padre);
    etiqueta->setWordWrap(true);
    etiqueta->setStyleSheet(estilo);
    etiqueta->setObjectName(nombre);
    return etiqueta;
}

// A check or radio button beside its wrapping label, so a long text keeps the sheet's width;
// the button carries the text as its accessible name. The row goes where the button is placed.
template<typename Boton>
Boton *conRotulo(const QString &contenido, const QString &nombre, QWidget *padre)
{
    // Callers receive the button, not this row, so they must add `boton->parentWidget()` to their
    // layout; adding the button itself would pull it away from its label.
    auto *fila = new QWidget(padre);
    auto *caja = new QHBoxLayout(fila);
    caja->setContentsMargins(0, 0, 0, 0);
    auto *boton = new Boton(fila);
    boton->setObjectName(nombre);
    boton->setAccessibleName(contenido);
    // Aligned to the top so the button stays beside the first line when the label wraps onto
    // several.
    caja->addWidget(boton, 0, Qt::AlignTop);
    auto *rotulo = new QLabel(contenido, fila);
    rotulo->setWordWrap(true);
    rotulo->setBuddy(boton);
    caja->addWidget(rotulo, 1);
    return boton;
}

QCheckBox *interruptor(const QString &contenido, bool valor, const QString &nombre, QWidget *padre)
{
    auto *casilla = conRotulo<QCheckBox>(contenido, nombre, padre);
    // Set before the caller connects `toggled`, so building the form never writes a value back to
    // the generator.
    casilla->setChecked(valor);
    return casilla;
}

// The daily target in eighths: a number taken whole, 24 when there is none.
qint64 metaOctavosOpciones(const QJsonObject &configuracion)
{
    const QJsonValue meta = configuracion.value(u"calendario_meta_octavos");
    // Only a JSON number counts: 20.7 becomes 20 and 0 stays 0, while a missing key, a null or the
    // text "30" all give 24.
    return meta.isDouble() ? qint64(meta.toDouble()) : 24;
}

} // namespace

// Builds the part that stays for the sheet's whole life, the title, then connects the signals and
// lets `refrescar` place the first content. `listo` is kept for `agendar`, which calls it with the
// proposal.
VistaOpcionesAgenda::VistaOpcionesAgenda(GeneradorAgenda *generador, Listo listo, QWidget *padre)
    : QDialog(padre)
    , m_generador(generador)
    , m_listo(std::move(listo))
{
    setObjectName(QStringLiteral("opcionesAgenda"));
    setWindowTitle(tr("Agendar con Nexvia"));
    setWindowModality(Qt::WindowModal);
    // With the width fixed, wrapped labels settle their height from it, and the `adjustSize` in
    // `refrescar` only has the height left to change.
    setFixedWidth(560);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(20, 20, 20, 20);
    m_columna->setSpacing(14);
    auto *titulo = new QLabel(tr("Agendar con Nexvia"), this);
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont letra = titulo->font();
    letra.setPointSizeF(letra.pointSizeF() * 1.25);
    letra.setWeight(QFont::DemiBold);
    titulo->setFont(letra);
    m_columna->addWidget(titulo);

    if (m_generador) {
        // These signals take no arguments, so their pointers share one type and fit in a single
        // list. `progresoCambiado` is left out: the form shows an endless bar, and rebuilding
        // every control at each step of the engine would gain nothing.
        for (auto senal :
             {&GeneradorAgenda::filasCambiadas, &GeneradorAgenda::opcionesCambiadas,
              &GeneradorAgenda::estimarConIaCambiado, &GeneradorAgenda::resumenesCambiado,
              &GeneradorAgenda::trabajandoCambiado, &GeneradorAgenda::errorCambiado,
              &GeneradorAgenda::ocupadoCambiado})
            connect(m_generador, senal, this, &VistaOpcionesAgenda::refrescar);
        // A local script has no assistant. With one, a change in its state or its consent can swap
        // the form for a message, or decide whether the consent notice is needed.
        if (Nexvia *nexvia = m_generador->nexvia()) {
            connect(nexvia, &Nexvia::estadoCambiado, this, &VistaOpcionesAgenda::refrescar);
            connect(nexvia, &Nexvia::consentidoCambiado, this, &VistaOpcionesAgenda::refrescar);
        }
        if (SesionGuion *sesion = m_generador->sesion()) {
            connect(sesion, &SesionGuion::configuracionCambiada, this,
                    &VistaOpcionesAgenda::refrescar);
            connect(sesion, &SesionGuion::renglonesCambiados, this,
                    &VistaOpcionesAgenda::refrescar);
        }
    }
    refrescar();
}

void VistaOpcionesAgenda::showEvent(QShowEvent *evento)
{
    // A new presentation asks the assistant afresh; a run still going keeps its progress.
    if (m_generador)
        m_generador->olvidar();
    QDialog::showEvent(evento);
}

// Replaces the content as a whole instead of updating controls. The cases are tested in order: no
// generator, an impediment from the assistant, no start date, and only then the form, so the form
// can count on a generator and a valid start date.
void VistaOpcionesAgenda::refrescar()
{
    // The old content may hold the control whose change brought us here.
    if (m_contenido) {
        // Deletion waits for the event loop, so the old content is hidden and taken out of the
        // layout now; otherwise it would share the sheet with its replacement until then.
        m_contenido->hide();
        m_columna->removeWidget(m_contenido);
        m_contenido->deleteLater();
    }
    if (!m_generador) {
        m_contenido = contenidoCerrar(QString());
    } else {
        Nexvia *nexvia = m_generador->nexvia();
        // A null value stands for "no assistant". Only a string blocks the form, so a local script
        // or a state without this key goes on to the date check.
        const QJsonValue impedimento
            = nexvia ? nexvia->estado().value(u"impedimentoAgenda") : QJsonValue();
        const CalendarioRodaje cal = m_generador->cal();
        if (impedimento.isString())
            m_contenido = contenidoCerrar(impedimento.toString());
        else if (!CalendarioRodaje::fechaDe(
                     cal.configuracion.value(u"calendario_fecha_inicio_prod")))
            m_contenido = contenidoCerrar(
                tr("Define el inicio de rodaje en Configuración › Calendario para poder agendar "
                   "los strips del guion."));
        else
            m_contenido = formulario();
    }
    m_columna->addWidget(m_contenido);
    // A layout shows a new child of a visible sheet only once events run; the new content
    // replaces the old one at once.
    if (isVisible())
        m_contenido->show();
    adjustSize();
}

QWidget *VistaOpcionesAgenda::contenidoCerrar(const QString &mensaje)
{
    auto *contenido = new QWidget(this);
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(14);
    columna->addWidget(texto(mensaje, secundario, contenido, QStringLiteral("mensaje")));
    auto *fila = new QHBoxLayout;
    fila->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"), contenido);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    fila->addWidget(cerrar);
    columna->addLayout(fila);
    return contenido;
}

// Builds the form from one reading of the generator. Each control gets its value first and its
// connection afterwards, and nothing here is updated later: a change comes back as a new form.
QWidget *VistaOpcionesAgenda::formulario()
{
    GeneradorAgenda *g = m_generador;
    const CalendarioRodaje cal = g->cal();
    const PropuestaAgenda::Opciones opciones = g->opciones();
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    // Depends on the chosen scope, so the two counts below cover just the strips this run could
    // move and change when the user picks another scope.
    const QList<CalendarioRodaje::Item> moviles = PropuestaAgenda::movibles(cal, opciones);
    const qsizetype sinTiempo = PropuestaAgenda::sinTiempo(cal, moviles).size();
    const qsizetype sinResumen = PropuestaAgenda::sinResumen(cal, moviles).size();
    PropuestaAgenda::Opciones porAsignar;
    porAsignar.unidad = opciones.unidad;
    const qsizetype pendientes = PropuestaAgenda::movibles(cal, porAsignar).size();
    const bool puedeIa = g->puedeIa();
    const bool consentido = g->nexvia() && g->nexvia()->consentido();
    // True only if this run would really send text to the assistant. With estimates on and 5
    // scenes lacking a time it is true; with 0 lacking a time and summaries switched off it is
    // false, and no consent is asked for.
    const bool necesita
        = puedeIa && ((g->estimarConIa() && sinTiempo > 0) || (g->resumenes() && sinResumen > 0));
    // Changes one field on a fresh copy of the generator's options, not on the `opciones` read
    // above, so the other fields keep their latest values. `setOpciones` may lead straight back to
    // `refrescar`; the control that sent the signal survives that because its deletion is
    // deferred.
    const auto escribir = [this](const std::function<void(PropuestaAgenda::Opciones &)> &cambio) {
        if (!m_generador)
            return;
        PropuestaAgenda::Opciones nuevas = m_generador->opciones();
        cambio(nuevas);
        m_generador->setOpciones(nuevas);
    };

    auto *contenido = new QWidget(this);
    contenido->setObjectName(QStringLiteral("formulario"));
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(12);

    columna->addWidget(texto(
        tr("Reparte los strips en los días de rodaje: respeta la disponibilidad del reparto y de "
           "las locaciones, junta las locaciones cercanas y el mismo momento del día, y cuida que "
           "ninguna jornada se pase. Nada cambia hasta que apliques la propuesta."),
        secundario, contenido, QStringLiteral("descripcion")));

    columna->addWidget(new QLabel(tr("Qué agendar"), contenido));
    // Each radio sits in its own row widget, and Qt makes radios exclusive by themselves only
    // among siblings. Without this group both scopes could be checked at once.
    auto *alcance = new QButtonGroup(contenido);
    const QList<std::pair<QString, QString>> alcances {
        {QStringLiteral("por-asignar"),
         tr("Sólo los strips por asignar (%1). Lo que ya está agendado se queda.")
             .arg(QString::number(pendientes))},
        {QStringLiteral("todo"),
         tr("Reorganizar todo el calendario. Lo fijado (📌, clic derecho en un strip › Fijar) no "
            "se mueve.")}};
    for (const auto &[etiqueta, rotulo] : alcances) {
        auto *radio = conRotulo<QRadioButton>(rotulo, etiqueta, contenido);
        radio->setChecked(opciones.todo() == (etiqueta == u"todo"));
        alcance->addButton(radio);
        columna->addWidget(radio->parentWidget());
        // `clicked` fires just for the radio the user pressed. `toggled` would also fire for the
        // one being unchecked and write its scope.
        connect(radio, &QRadioButton::clicked, this, [escribir, etiqueta] {
            escribir([&](PropuestaAgenda::Opciones &o) { o.alcance = etiqueta; });
        });
    }

    // With fewer than two units there is nothing to choose, and the unit option is left as it is.
    if (unidades.size() >= 2) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(new QLabel(tr("Unidad"), contenido));
        auto *unidad = new QComboBox(contenido);
        unidad->setObjectName(QStringLiteral("unidad"));
        for (const QJsonObject &u : unidades)
            unidad->addItem(u.value(u"nombre").toString(), u.value(u"id").toString());
        const QString elegida
            = opciones.unidad.value_or(unidades.constFirst().value(u"id").toString());
        // `findData` gives -1 for an id that is no longer among the units; the list then shows its
        // first entry instead of none. `activated` answers only to the user, so this call writes
        // nothing back.
        unidad->setCurrentIndex(qMax(0, unidad->findData(elegida)));
        connect(unidad, &QComboBox::activated, this, [escribir, unidad](int indice) {
            const QString id = unidad->itemData(indice).toString();
            escribir([&](PropuestaAgenda::Opciones &o) { o.unidad = id; });
        });
        fila->addWidget(unidad);
        fila->addStretch();
        columna->addLayout(fila);
    }

    auto *filaPrioridad = new QHBoxLayout;
    filaPrioridad->setSpacing(0);
    filaPrioridad->addWidget(new QLabel(tr("Prioridad"), contenido));
    filaPrioridad->addSpacing(8);
    auto *prioridad = new QButtonGroup(contenido);
    prioridad->setExclusive(true);
    using P = AgendaRodaje::Prioridad;
    const QList<std::tuple<P, QString, QString>> prioridades {
        {P::equilibrado, QStringLiteral("equilibrado"), tr("Equilibrado")},
        {P::locaciones, QStringLiteral("locaciones"), tr("Locaciones")},
        {P::reparto, QStringLiteral("reparto"), tr("Reparto")}};
    for (const auto &[valor, nombre, rotulo] : prioridades) {
        auto *boton = new QToolButton(contenido);
        boton->setObjectName(nombre);
        boton->setText(rotulo);
        boton->setCheckable(true);
        boton->setChecked(opciones.prioridad == valor);
        prioridad->addButton(boton);
        filaPrioridad->addWidget(boton);
        connect(boton, &QToolButton::clicked, this, [escribir, valor] {
            escribir([&](PropuestaAgenda::Opciones &o) { o.prioridad = valor; });
        });
    }
    filaPrioridad->addStretch();
    columna->addLayout(filaPrioridad);
    // The hint matches the selected priority because choosing another one changes the options and
    // so rebuilds the form.
    const QString pista = opciones.prioridad == P::locaciones
        ? tr("Ante todo, menos cambios de locación en un día y menos traslados.")
        : opciones.prioridad == P::reparto
        ? tr("Ante todo, que cada actor filme sus días seguidos (menos días pagados en espera).")
        : tr("Pocos cambios de locación y pocos días de espera para el reparto.");
    columna->addWidget(texto(pista, secundario, contenido, QStringLiteral("pista")));
    columna->addWidget(
        texto(tr("Jornada: %1 · meta de %2 páginas por día.")
                  .arg(CalendarioRodaje::tiempo(cal.capacidadJornada()),
                       ProduccionGuion::octavosTexto(metaOctavosOpciones(cal.configuracion))),
              secundario, contenido, QStringLiteral("jornada")));

    auto *comidas = interruptor(tr("Agregar la comida a cada jornada: un banner «COMIDA» antes de "
                                   "las 6:10 h de trabajo (no en los días que ya tienen una)."),
                                opciones.comidas, QStringLiteral("comidas"), contenido);
    connect(comidas, &QCheckBox::toggled, this, [escribir](bool activo) {
        escribir([&](PropuestaAgenda::Opciones &o) { o.comidas = activo; });
    });
    columna->addWidget(comidas->parentWidget());
    auto *dias = interruptor(tr("Añadir banners de día de rodaje: «Día 1», «Día 2»… hasta arriba "
                                "de cada día que se filma (sin contar descansos)."),
                             opciones.diasRodaje, QStringLiteral("diasRodaje"), contenido);
    connect(dias, &QCheckBox::toggled, this, [escribir](bool activo) {
        escribir([&](PropuestaAgenda::Opciones &o) { o.diasRodaje = activo; });
    });
    columna->addWidget(dias->parentWidget());

    if (sinTiempo > 0) {
        columna->addWidget(texto(
            tr("%1 escenas no tienen tiempo de rodaje estimado.").arg(QString::number(sinTiempo)),
            {}, contenido, QStringLiteral("sinTiempo")));
        // The estimate has a local fallback, so without the assistant the block stays and says how
        // the time is worked out. The option to save the times follows in both cases.
        if (puedeIa) {
            auto *estimar
                = interruptor(tr("Estimarlo con Nexvia: lee cada escena y su desglose."),
                              g->estimarConIa(), QStringLiteral("estimarConIa"), contenido);
            // Connected straight to the generator, since this switch is a property of its own and
            // not a field of `Opciones`.
            connect(estimar, &QCheckBox::toggled, g, &GeneradorAgenda::setEstimarConIa);
            columna->addWidget(estimar->parentWidget());
        } else {
            columna->addWidget(texto(tr("Se calcula por sus octavos y su desglose."), secundario,
                                     contenido, QStringLiteral("porOctavos")));
        }
        auto *guardar = interruptor(
            tr("Al aplicar, guardar ese tiempo en cada escena (lo puedes cambiar después)."),
            opciones.guardarDuraciones, QStringLiteral("guardarDuraciones"), contenido);
        connect(guardar, &QCheckBox::toggled, this, [escribir](bool activo) {
            escribir([&](PropuestaAgenda::Opciones &o) { o.guardarDuraciones = activo; });
        });
        columna->addWidget(guardar->parentWidget());
    }

    // Summaries have no local fallback, so without the assistant the whole block is left out.
    if (sinResumen > 0 && puedeIa) {
        columna->addWidget(
            texto(tr("%1 escenas no tienen resumen.").arg(QString::number(sinResumen)), {},
                  contenido, QStringLiteral("sinResumen")));
        auto *resumenes = interruptor(tr("Generar el resumen de las escenas que no lo tienen, con "
                                         "Nexvia (una línea cada una; se guarda al aplicar)."),
                                      g->resumenes(), QStringLiteral("resumenes"), contenido);
        connect(resumenes, &QCheckBox::toggled, g, &GeneradorAgenda::setResumenes);
        columna->addWidget(resumenes->parentWidget());
    }

    if (necesita && !consentido) {
        auto *aviso = new AvisoConsentimiento(
            m_acepto,
            tr("Para eso, el texto de estas escenas (encabezado, acción, diálogos y su desglose) "
               "se envía a Anthropic."),
            contenido);
        // The generator knows nothing of this tick and sends no signal for it, so the form is
        // rebuilt by hand to update the start button. `m_acepto` then feeds the new notice its
        // state.
        connect(aviso, &AvisoConsentimiento::aceptoCambiado, this, [this](bool acepto) {
            m_acepto = acepto;
            refrescar();
        });
        columna->addWidget(aviso);
    }

    if (g->error())
        columna->addWidget(texto(*g->error(), QStringLiteral("color: #ff3b30;"), contenido,
                                 QStringLiteral("error")));

    auto *botones = new QHBoxLayout;
    if (g->trabajando()) {
        auto *giro = new QProgressBar(contenido);
        giro->setObjectName(QStringLiteral("giro"));
        // An empty range makes the bar run without a percentage.
        giro->setRange(0, 0);
        giro->setTextVisible(false);
        giro->setMaximumWidth(40);
        botones->addWidget(giro);
        botones->addWidget(
            texto(*g->trabajando(), secundario, contenido, QStringLiteral("trabajando")));
    }
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), contenido);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take over as the
    // default on getting the focus. This keeps "Agendar" the default button.
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    const bool ocupado = g->ocupado() || g->trabajando();
    auto *empezar = new QPushButton(ocupado ? tr("Agendando…") : tr("Agendar"), contenido);
    empezar->setObjectName(QStringLiteral("agendar"));
    empezar->setDefault(true);
    // Blocked during a run, and while consent is needed but neither stored nor ticked here. With
    // `necesita` true and `consentido` false, ticking the notice sets `m_acepto` and the rebuilt
    // button is enabled.
    empezar->setEnabled(!ocupado && !(necesita && !consentido && !m_acepto));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without anyone holding it.
    connect(empezar, &QPushButton::clicked, this, [this] { agendar(); });
    botones->addWidget(empezar);
    columna->addLayout(botones);
    return contenido;
}

// Runs the generator once and delivers the result. The callback and the consent are copied before
// the wait, and members are not touched after it.
QCoro::Task<> VistaOpcionesAgenda::agendar()
{
    // Only copies past the wait: the sheet may be gone when the proposal comes.
    QPointer<VistaOpcionesAgenda> yo(this);
    QPointer<GeneradorAgenda> generador(m_generador);
    const Listo listo = m_listo;
    if (!generador || generador->ocupado())
        co_return;
    const bool acepto = m_acepto;
    const std::optional<PropuestaAgenda> propuesta = co_await generador->generar(1, acepto);
    // No proposal means the run was busy, cancelled or failed. The sheet stays open, and a
    // failure's text reaches the form through `errorCambiado`.
    if (!propuesta)
        co_return;
    // Called even if the sheet has been destroyed meanwhile, so the proposal is not lost with it.
    // The sheet is checked only afterwards, which also covers a callback that destroys it.
    if (listo)
        listo(*propuesta);
    if (yo)
        yo->accept();
}
