/*
 * Builds the breakdown window and rebuilds it when the scene's group changes. Changes of the lines
 * or the configuration lead to decidirModo, which compares the group now in the calendar with the
 * one on show and returns early when they match. Otherwise vaciar empties the window and
 * mostrarSola or mostrarGrupo fills it again; in a group, mostrarPestana then swaps the content
 * under the tabs. Texts of the sheet on show are saved before it is dropped, and m_grupo has to be
 * set before the group view is built, because the tabs are made from it.
 */
#include "VistaHojaBreakdown.h"

#include "SugerenciasFlotantes.h"
#include "TodasDelGrupo.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"
#include "ventana/VentanaEditor.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

VistaHojaBreakdown::VistaHojaBreakdown(QString escenaId, SesionGuion &sesion,
                                       VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_escenaId(std::move(escenaId))
    , m_sesion(&sesion)
    , m_control(&control)
    , m_pila(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("hojaBreakdown"));
    setWindowTitle(tr("Hoja de desglose"));
    m_pila->setContentsMargins(0, 0, 0, 0);
    m_pila->setSpacing(0);
    // The scene index fills the rows only while it shows: the sheet's page and eighths and the
    // group's tab titles need them whether or not it was ever opened.
    control.filasEscenas = control.filasActuales();
    sugerenciasFlotantes(this);
    connect(&sesion, &SesionGuion::renglonesCambiados, this, &VistaHojaBreakdown::decidirModo);
    connect(&sesion, &SesionGuion::configuracionCambiada, this, &VistaHojaBreakdown::decidirModo);
    decidirModo();
}

QHash<QString, QString> VistaHojaBreakdown::numeros(const QList<FilaEscena> &filas)
{
    QHash<QString, QString> mapa;
    for (const FilaEscena &fila : filas) {
        // QHash::insert would overwrite an earlier entry, so the check is what keeps the first row
        // of a repeated id.
        if (!mapa.contains(fila.id))
            mapa.insert(fila.id, fila.numero);
    }
    return mapa;
}

// Runs once from the constructor and again on each change signal, so it has to be cheap when
// nothing about the group has changed.
void VistaHojaBreakdown::decidirModo()
{
    if (!m_sesion || !m_control)
        return;
    const CalendarioRodaje &calendario = m_sesion->produccion().calendario();
    const QStringList miembros = calendario.miembros(m_escenaId);
    const std::optional<QJsonObject> registro = calendario.grupoDe(m_escenaId);
    std::optional<Grupo> grupo;
    // A group record with a single member counts as no group, and the scene then gets its own
    // sheet alone.
    if (miembros.size() >= 2 && registro) {
        const QJsonValue nombre = registro->value(u"nombre");
        grupo = Grupo {registro->value(u"id").toString(),
                       nombre.isString() ? nombre.toString() : QString(), miembros};
    }
    // The comparison covers id, name and members. Without this return, an edit that leaves the
    // group alone would still rebuild the window under the user.
    if (m_construido && grupo == m_grupo)
        return;
    // The same mode means the same group id: renaming a group or adding a scene keeps the tab,
    // while moving to another group starts again at the first tab.
    const bool mismoModo = m_construido && grupo.has_value() == m_grupo.has_value()
        && (!grupo || grupo->id == m_grupo->id);
    m_grupo = grupo;
    m_construido = true;
    // A renamed group or a changed membership keeps the tab on show where it can.
    if (mismoModo && grupo) {
        if (m_nombreGrupo)
            m_nombreGrupo->setText(QStringLiteral("· ") + grupo->nombre);
        // Read before vaciar, which clears m_hoja. On the "Todas" tab there is no sheet, so the
        // lookup below finds nothing and the first tab stays.
        const QString elegida = m_hoja ? m_hoja->escenaId() : QString();
        vaciar();
        mostrarGrupo();
        const int indice = grupo->miembros.indexOf(elegida);
        if (indice >= 0)
            m_pestanas->setCurrentIndex(indice + 1);
        return;
    }
    vaciar();
    if (grupo)
        mostrarGrupo();
    else
        mostrarSola();
}

void VistaHojaBreakdown::vaciar()
{
    // The sheet on show saves its texts first; deleting it later lets a click that started this
    // finish.
    if (m_hoja)
        m_hoja->guardarTextos();
    // takeAt hands the item over to the caller, and deleting an item does not delete its widget,
    // so the two are disposed of separately.
    while (QLayoutItem *item = m_pila->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater waits for the event loop; hiding at once keeps the old widget from
            // showing next to its replacement.
            w->hide();
            w->deleteLater();
        } else if (QLayout *fila = item->layout()) {
            // A nested layout is its own item: its parts are taken out here and the layout itself
            // goes with the delete of item below.
            while (QLayoutItem *parte = fila->takeAt(0)) {
                if (QWidget *w = parte->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete parte;
            }
        }
        delete item;
    }
    // These pointers would turn null by themselves only when the deferred deletion happens, and
    // until then they would lead to discarded widgets.
    m_hoja = nullptr;
    m_todas = nullptr;
    m_pestanas = nullptr;
    m_nombreGrupo = nullptr;
    m_marcoPestana = nullptr;
}

void VistaHojaBreakdown::mostrarSola()
{
    m_hoja = new HojaBreakdownEscena(m_escenaId, *m_sesion, *m_control, false);
    // A sheet alone closes the window through its own signal; in a group the header's button does
    // it.
    connect(m_hoja, &HojaBreakdownEscena::cerrar, this, &QDialog::accept);
    m_pila->addWidget(m_hoja);
    setFixedSize(760, 640);
}

void VistaHojaBreakdown::mostrarGrupo()
{
    setFixedSize(760, 680);
    auto *cabecera = new QWidget;
    auto *fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(16, 16, 16, 16);
    auto *titulo = new QLabel(tr("Hoja de desglose"));
    QFont letra = titulo->font();
    letra.setPointSizeF(letra.pointSizeF() * 1.15);
    letra.setWeight(QFont::DemiBold);
    titulo->setFont(letra);
    fila->addWidget(titulo);
    m_nombreGrupo = new QLabel(QStringLiteral("· ") + m_grupo->nombre);
    m_nombreGrupo->setObjectName(QStringLiteral("nombreGrupo"));
    m_nombreGrupo->setForegroundRole(QPalette::PlaceholderText);
    fila->addWidget(m_nombreGrupo);
    fila->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"));
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    fila->addWidget(cerrar);
    m_pila->addWidget(cabecera);

    auto *barra = new QWidget;
    auto *filaBarra = new QHBoxLayout(barra);
    filaBarra->setContentsMargins(16, 0, 16, 10);
    m_pestanas = new QTabBar;
    m_pestanas->setObjectName(QStringLiteral("pestanas"));
    m_pestanas->setDocumentMode(true);
    m_pestanas->setExpanding(false);
    m_pestanas->setDrawBase(false);
    m_pestanas->addTab(tr("Todas"));
    // A member without a row in the scene index gets an empty number, so its tab reads just
    // "Escena ".
    const QHash<QString, QString> numeros = VistaHojaBreakdown::numeros(m_control->filasEscenas);
    for (const QString &miembro : std::as_const(m_grupo->miembros))
        m_pestanas->addTab(tr("Escena ") + numeros.value(miembro));
    filaBarra->addWidget(m_pestanas);
    filaBarra->addStretch();
    m_pila->addWidget(barra);
    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    m_pila->addWidget(divisor);
    m_marcoPestana = new QWidget;
    auto *dentro = new QVBoxLayout(m_marcoPestana);
    dentro->setContentsMargins(0, 0, 0, 0);
    m_pila->addWidget(m_marcoPestana, 1);
    // Connected after the tabs are added, since the first addTab already changes the current
    // index. The first page is then built once, by the call below.
    connect(m_pestanas, &QTabBar::currentChanged, this, &VistaHojaBreakdown::mostrarPestana);
    mostrarPestana(0);
}

// Tab 0 is the group view and tab n shows member n - 1: with members A, B and C, index 2 opens B.
void VistaHojaBreakdown::mostrarPestana(int indice)
{
    if (!m_marcoPestana || !m_grupo || !m_sesion || !m_control)
        return;
    QLayout *dentro = m_marcoPestana->layout();
    // Leaving a scene's tab saves its texts, whether or not the sheet has been shown yet.
    if (m_hoja)
        m_hoja->guardarTextos();
    while (QLayoutItem *item = dentro->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_hoja = nullptr;
    m_todas = nullptr;
    const QHash<QString, QString> numeros = VistaHojaBreakdown::numeros(m_control->filasEscenas);
    // QTabBar reports -1 when it has no current tab; that lands here too instead of reaching the
    // member list.
    if (indice <= 0) {
        m_todas = new TodasDelGrupo(m_grupo->miembros, *m_sesion, *m_control, numeros);
        dentro->addWidget(m_todas);
        return;
    }
    // A fresh sheet per visit: nothing unsaved of one scene carries over to another.
    m_hoja
        = new HojaBreakdownEscena(m_grupo->miembros.value(indice - 1), *m_sesion, *m_control, true);
    dentro->addWidget(m_hoja);
}
