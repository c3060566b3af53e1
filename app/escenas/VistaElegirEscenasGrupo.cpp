/*
 * Runs the sheet in which the user ticks the scenes of one group. reconstruir fills the list with
 * the scene headings that are not omitted and stores just an id in each item; recalcular then
 * gives the rows their text, tick, enabled state and tooltip. A tick goes through alCambiarItem
 * into elegidas_ and back to recalcular, so the set, not the list, holds the choice. recalculando_
 * mutes the item signals that these passes cause. listo hands the set to the calendar, then closes
 * the sheet or shows the refusal.
 */
#include "VistaElegirEscenasGrupo.h"

#include "produccion/CalendarioRodaje.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int idRol = Qt::UserRole;

// Holds for a JSON true alone: a missing key, the text "true" or the number 1 leaves the scene in
// the list.
bool omitida(const Renglon &renglon)
{
    return renglon.resto.value(u"omitida") == QJsonValue(true);
}

} // namespace

// elegidas_ is filled from the member edicion_, since the parameter has been moved from by then.
// This needs edicion_ declared before elegidas_ in the class.
VistaElegirEscenasGrupo::VistaElegirEscenasGrupo(EdicionGrupo edicion, SesionGuion &sesion,
                                                 VentanaEditor &control,
                                                 QHash<QString, QString> numeros, QWidget *padre)
    : QDialog(padre)
    , edicion_(std::move(edicion))
    , sesion_(&sesion)
    , control_(&control)
    , numeros_(std::move(numeros))
    , elegidas_(edicion_.escenas.cbegin(), edicion_.escenas.cend())
{
    setObjectName(QStringLiteral("elegirEscenasGrupo"));
    setFixedSize(560, 560);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(10);

    auto *titulo = new QLabel(tr("Selecciona las escenas que deseas agrupar"), this);
    QFont fuenteTitulo = titulo->font();
    fuenteTitulo.setBold(true);
    titulo->setFont(fuenteTitulo);
    columna->addWidget(titulo);
    auto *explicacion = new QLabel(
        tr("Agrupa los fragmentos de una misma situación que aparecen intercalados con otras "
           "escenas: las partes de una entrevista, de un interrogatorio o de un lado de una "
           "llamada telefónica. Así puedes desglosarlos y planificar su rodaje juntos, "
           "conservando el orden del guion."),
        this);
    explicacion->setWordWrap(true);
    explicacion->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(explicacion);

    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("escenas"));
    columna->addWidget(lista_, 1);

    etiquetaAviso_ = new QLabel(this);
    etiquetaAviso_->setObjectName(QStringLiteral("aviso"));
    etiquetaAviso_->setWordWrap(true);
    etiquetaAviso_->setStyleSheet(QStringLiteral("color: #ff9500;"));
    etiquetaAviso_->hide();
    columna->addWidget(etiquetaAviso_);

    auto *pie = new QHBoxLayout;
    cuenta_ = new QLabel(this);
    cuenta_->setObjectName(QStringLiteral("cuenta"));
    cuenta_->setForegroundRole(QPalette::PlaceholderText);
    pie->addWidget(cuenta_);
    pie->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // With auto-default on, the button would take over Enter while it has the focus; without it
    // Enter goes to "Listo".
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    pie->addWidget(cancelar);
    botonListo_ = new QPushButton(tr("Listo"), this);
    botonListo_->setObjectName(QStringLiteral("listo"));
    botonListo_->setDefault(true);
    connect(botonListo_, &QPushButton::clicked, this, &VistaElegirEscenasGrupo::listo);
    pie->addWidget(botonListo_);
    columna->addLayout(pie);

    connect(lista_, &QListWidget::itemChanged, this, &VistaElegirEscenasGrupo::alCambiarItem);
    // Another writer's change, or this window's own, lists the scenes again; the choice stays.
    for (auto senal : {&SesionGuion::renglonesCambiados, &SesionGuion::versionConfiguracionCambiada,
                       &SesionGuion::soloLecturaCambiado})
        connect(&sesion, senal, this, &VistaElegirEscenasGrupo::reconstruir);
    reconstruir();
}

void VistaElegirEscenasGrupo::reconstruir()
{
    if (!sesion_)
        return;
    // Setting an item's data emits itemChanged. Unmuted, alCambiarItem would find the new row
    // still without a tick and remove its id from elegidas_.
    recalculando_ = true;
    lista_->clear();
    for (const Renglon &renglon : sesion_->renglones()) {
        if (renglon.tipo != u"scene_heading" || omitida(renglon))
            continue;
        auto *item = new QListWidgetItem(lista_);
        item->setData(idRol, renglon.id);
    }
    recalculando_ = false;
    recalcular();
}

// Every row depends on the first ticked scene, so each tick recomputes them all.
void VistaElegirEscenasGrupo::recalcular()
{
    if (!sesion_)
        return;
    recalculando_ = true;
    const CalendarioRodaje &calendario = sesion_->produccion().calendario();
    QHash<QString, const Renglon *> lineas;
    for (const Renglon &renglon : sesion_->renglones()) {
        // On a repeated id the first line wins. The pointers serve this pass alone and are not
        // kept.
        if (!lineas.contains(renglon.id))
            lineas.insert(renglon.id, &renglon);
    }
    // The first ticked row in list order whose line still exists. With nothing ticked it stays
    // null, and no row is then checked for compatibility.
    const Renglon *referencia = nullptr;
    for (int i = 0; i < lista_->count() && !referencia; ++i) {
        const QString id = lista_->item(i)->data(idRol).toString();
        if (elegidas_.contains(id))
            referencia = lineas.value(id);
    }
    for (int i = 0; i < lista_->count(); ++i) {
        QListWidgetItem *item = lista_->item(i);
        const QString id = item->data(idRol).toString();
        const Renglon *linea = lineas.value(id);
        if (!linea)
            continue;
        const QJsonValue suGrupo = linea->resto.value(u"grupoEscenas");
        // Three things must hold: the line names a group, it is not the one being edited, and the
        // calendar finds a group for the scene. Editing "A", a line naming "A" stays free and one
        // naming "B" is marked. For a new group there is no own name to exempt.
        const bool otroGrupo = suGrupo.isString()
            && (!edicion_.grupo || suGrupo.toString() != *edicion_.grupo)
            && calendario.grupoDe(id).has_value();
        const bool elegida = elegidas_.contains(id);
        std::optional<QString> motivo;
        // A ticked scene gets no reason even if it no longer fits the reference, so that check
        // never stops the user from unticking it.
        if (referencia && linea != referencia && !elegida)
            motivo = CalendarioRodaje::motivoIncompatible(*referencia, *linea, numeros_.value(id));

        QString texto = numeros_.value(id);
        // Pads short numbers on the left: "7" becomes "   7" and "12A" becomes " 12A". A number
        // longer than four characters is kept whole.
        texto = texto.rightJustified(4) + QStringLiteral("  ") + linea->texto().toUpper();
        if (otroGrupo)
            texto += QStringLiteral("  ") + tr("(en otro grupo)");
        item->setText(texto);
        item->setCheckState(elegida ? Qt::Checked : Qt::Unchecked);
        // The flags are built anew on each pass, so a row disabled by an earlier reference is
        // enabled again once its reason is gone.
        Qt::ItemFlags banderas = Qt::ItemIsUserCheckable;
        if (!otroGrupo && !motivo)
            banderas |= Qt::ItemIsEnabled;
        item->setFlags(banderas);
        item->setToolTip(motivo.value_or(QString()));
    }
    cuenta_->setText(tr("%1 escenas").arg(elegidas_.size()));
    const bool soloLectura = sesion_->soloLectura();
    // A new group needs two ticked scenes; an existing one meets the condition with any number,
    // even none.
    MotivosControles::habilitar(*botonListo_,
                                soloLectura ? MotivosControles::soloLectura() : QString(),
                                edicion_.grupo || elegidas_.size() >= 2);
    etiquetaAviso_->setText(aviso_.value_or(QString()));
    etiquetaAviso_->setVisible(aviso_.has_value());
    recalculando_ = false;
}

void VistaElegirEscenasGrupo::alCambiarItem(QListWidgetItem *item)
{
    // Changes of text, flags and tooltip made by recalcular arrive here too; following them would
    // call it again without end.
    if (recalculando_)
        return;
    const QString id = item->data(idRol).toString();
    if (item->checkState() == Qt::Checked)
        elegidas_.insert(id);
    else
        elegidas_.remove(id);
    recalcular();
}

void VistaElegirEscenasGrupo::listo()
{
    // A refusal stays through later ticks; a new try starts without it.
    aviso_.reset();
    if (!control_)
        return;
    std::optional<QString> rechazo;
    const std::optional<QString> grupo = edicion_.grupo;
    // The set yields the ids in no fixed order, neither that of the ticks nor that of the script.
    const QStringList escenas(elegidas_.cbegin(), elegidas_.cend());
    const QHash<QString, QString> numeros = numeros_;
    // rechazo is captured by reference and read right after the call, so the function has to run
    // before cambiarCalendario returns.
    control_->cambiarCalendario({}, [&](CalendarioRodaje &calendario) {
        rechazo = calendario.editarGrupo(grupo, escenas, numeros);
    });
    if (rechazo) {
        aviso_ = rechazo;
        recalcular();
        return;
    }
    accept();
}
