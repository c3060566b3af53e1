/*
 * Presents what the assistant left to review on a script, with one tab each for suggestions,
 * corrections, findings and script days, and carries the user's decisions to the script and the
 * service. Every refresh takes a new reading through leer() and builds the visible page again from
 * it. Signals from the session and the assistant don't rebuild directly: they schedule one refresh
 * for the next turn of the event loop. Accepting changes the breakdown first and informs the
 * service afterwards, in tasks that can outlive the sheet. What must survive a rebuilding is kept
 * in members: the chosen tab, the open category and the typed days.
 */
#include "VistaSugerenciasIa.h"

#include "asistente/PiezasHojaIa.h"
#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "produccion/Desglose.h"
#include "sesion/DesgloseIa.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.asistente")

using namespace Qt::StringLiterals;
using namespace PiezasHojaIa;

// These keys, not the visible titles, identify a tab: they are stored as its data and compared
// with m_pestana. The titles change with the counts and the language.
const QString pestanaSugerencias = u"sugerencias"_s;
const QString pestanaCorrecciones = u"correcciones"_s;
const QString pestanaHallazgos = u"hallazgos"_s;
const QString pestanaDias = u"dias"_s;

// The tab selector as a row of joined segments, as the other sheets draw theirs.
const QString estiloSegmentos = QStringLiteral(
    "QTabBar::tab { border: 1px solid palette(mid); padding: 3px 12px; margin: 0;"
    " background: palette(button); color: palette(button-text); }"
    "QTabBar::tab:first { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
    "QTabBar::tab:last { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"
    "QTabBar::tab:selected { background: palette(highlight); color: palette(highlighted-text); }"
    "QTabBar[ninguna=\"true\"]::tab:selected { background: palette(button);"
    " color: palette(button-text); }");

// JSON numbers are doubles, so a fraction is cut: 12.9 gives 12. Anything that is not a number
// gives 0.
int entero(const QJsonValue &valor)
{
    return valor.isDouble() ? int(valor.toDouble()) : 0;
}

// Where a field stands in its page: its name and its ancestors' names, each with the line a row
// is for. A page made again from the same reading has a field at the same place.
QStringList lugarEn(const QWidget *campo, const QWidget *pagina)
{
    // For a day's field the list starts with "campo" and no line, then "dia" with the id of its
    // line, and goes on up to the page. The separator keeps name and id apart, so that "a" with
    // "bc" differs from "ab" with "c".
    QStringList lugar;
    for (const QWidget *w = campo; w && w != pagina; w = w->parentWidget())
        lugar.append(w->objectName() + u'\x1f' + w->property("renglon").toString());
    return lugar;
}

// The text field of a page that holds the keyboard, with its caret and selection.
struct CampoEnCurso
{
    QStringList lugar;
    int cursor = 0;
    // Stays -1 when nothing is selected, as QLineEdit::selectionStart() returns it;
    // seguirEscribiendo() then restores only the caret.
    int inicioSeleccion = -1;
    int largoSeleccion = 0;
};

std::optional<CampoEnCurso> campoEnCurso(const QWidget *pagina)
{
    // The focus is asked of the whole application, so the field may belong to another window; only
    // one inside this page counts.
    auto *campo = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!pagina || !campo || !pagina->isAncestorOf(campo))
        return std::nullopt;
    return CampoEnCurso {lugarEn(campo, pagina), campo->cursorPosition(), campo->selectionStart(),
                         int(campo->selectedText().size())};
}

// The writer goes on typing in the new page's field where they were: the field the page made
// again takes the keyboard, the caret and the selection back.
void seguirEscribiendo(const CampoEnCurso &enCurso, QWidget *pagina)
{
    for (QLineEdit *campo : pagina->findChildren<QLineEdit *>()) {
        if (lugarEn(campo, pagina) != enCurso.lugar)
            continue;
        // With characters 2 to 4 selected, start 2 and length 3, a caret at 2 means the selection
        // was made backwards: setSelection(5, -3) leaves the caret at 2 again. Otherwise
        // setSelection(2, 3) leaves it at 5. The direction matters when the user goes on extending
        // the selection with the keyboard.
        const int inicio = enCurso.inicioSeleccion;
        const int largo = enCurso.largoSeleccion;
        if (inicio < 0)
            campo->setCursorPosition(enCurso.cursor);
        else if (enCurso.cursor == inicio) // selected backwards: the caret at its start
            campo->setSelection(inicio + largo, -largo);
        else
            campo->setSelection(inicio, largo);
        // With this reason QLineEdit keeps the selection just set; a Tab reason would select all
        // the text.
        campo->setFocus(Qt::OtherFocusReason);
        return;
    }
}

QList<QJsonObject> registrosDe(const QJsonValue &valor)
{
    // A value that is not an array gives an empty list, and entries that are not objects are
    // skipped, so the pages can rely on having objects only.
    QList<QJsonObject> lista;
    for (const QJsonValue &entrada : valor.toArray()) {
        if (entrada.isObject())
            lista.append(entrada.toObject());
    }
    return lista;
}

// The valid suggestions by category: the table's categories in its order, then the others in
// the order they first appear; within a category, the client's order.
QList<std::pair<QString, QList<QJsonObject>>> porCategoria(const QList<QJsonObject> &vigentes)
{
    // Remembers the order of first appearance, which the hash below does not keep.
    QStringList orden;
    QHash<QString, QList<QJsonObject>> por;
    for (const QJsonObject &sugerencia : vigentes) {
        const QString categoria = sugerencia.value(u"categoria").toString();
        if (!por.contains(categoria))
            orden.append(categoria);
        por[categoria].append(sugerencia);
    }
    QList<std::pair<QString, QList<QJsonObject>>> lista;
    // take() removes each category as it is listed, so the second loop finds only those the table
    // lacks. With a table of A, B and suggestions in X, B, A, the result is A, B, X.
    for (const Desglose::Grupo &grupo : Desglose::grupos()) {
        for (const QString &categoria : grupo.categorias) {
            if (por.contains(categoria))
                lista.append({categoria, por.take(categoria)});
        }
    }
    for (const QString &categoria : std::as_const(orden)) {
        if (por.contains(categoria))
            lista.append({categoria, por.take(categoria)});
    }
    return lista;
}

// The capsule in a category's colour at the start of its row.
class BarraCategoria : public QWidget
{
public:
    BarraCategoria(QColor color, QWidget *padre)
        : QWidget(padre)
        , m_color(std::move(color))
    {
        setObjectName(u"barraColor"_s);
        setFixedSize(4, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // The radius is half of the bar's width of 4, which makes both ends fully round.
        forma.addRoundedRect(QRectF(rect()), 2, 2);
        pintor.fillPath(forma, m_color);
    }

private:
    QColor m_color;
};

// The steps of an acceptance that follow the local change; they run after the sheet is gone.
QCoro::Task<> avisarAceptadas(QPointer<SesionGuion> sesion, QPointer<Nexvia> nexvia,
                              QStringList ids, bool todas)
{
    // After a partial acceptance only these ids are withdrawn and the remaining suggestions stay
    // pending. After a full one the ids are not used: the service is told that the whole set is
    // finished.
    if (!todas) {
        if (nexvia)
            co_await nexvia->quitarSugerencias(ids, false);
        co_return;
    }
    // The service hears that the suggestions are finished with only once the script holding
    // them is there: the pending save gives way, the queued updates go, then the save.
    if (!sesion)
        co_return;
    co_await sesion->volcar();
    if (nexvia)
        co_await nexvia->sugerenciasGuardadas();
}

QCoro::Task<> encenderSubrayado(QPointer<SesionGuion> sesion)
{
    // The caller does not await this task, so the failure is caught and logged here; nobody else
    // would receive it.
    if (!sesion)
        co_return;
    const QJsonObject cambio {{u"desglose_subrayado_activo"_s, true}};
    try {
        co_await sesion->cambiarConfiguracion(cambio);
    } catch (const Error &fallo) {
        // The suggestions are in the breakdown all the same; only their underline stays off,
        // and the user can switch it on in the settings.
        qCInfo(registro) << "no se encendió el subrayado del desglose:" << fallo.descripcion();
    }
}

} // namespace

VistaSugerenciasIa::VistaSugerenciasIa(SesionGuion &sesion, QHash<QString, QString> numeros, Ir ir,
                                       QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_nexvia(&sesion.nexvia())
    , m_numeros(std::move(numeros))
    , m_ir(std::move(ir))
{
    setObjectName(u"vistaSugerenciasIa"_s);
    setWindowModality(Qt::WindowModal);
    setFixedSize(720, 600);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *cabecera = new QHBoxLayout;
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(u"titulo"_s);
    m_titulo->setFont(escalada(font(), 1.15, QFont::DemiBold));
    cabecera->addWidget(m_titulo);
    cabecera->addStretch(1);
    // Escape closes the sheet as this button does: a dialog rejects on it.
    QPushButton *cerrar = boton(tr("Cerrar"), this, u"cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    m_leyenda = textoPlano(QString(), this, u"leyenda"_s);
    m_leyenda->setForegroundRole(QPalette::PlaceholderText);
    m_leyenda->setWordWrap(true);
    columna->addWidget(m_leyenda);

    m_pestanas = new QTabBar(this);
    m_pestanas->setObjectName(u"pestanas"_s);
    m_pestanas->setDrawBase(false);
    m_pestanas->setExpanding(false);
    m_pestanas->setStyleSheet(estiloSegmentos);
    // refrescarPestanas() also changes the current tab while it adds and removes tabs. Without the
    // flag those changes would be taken for the user's choice and overwrite m_pestana. The index
    // is -1 when the bar has no tabs.
    connect(m_pestanas, &QTabBar::currentChanged, this, [this](int indice) {
        if (m_actualizandoPestanas || indice < 0)
            return;
        m_pestana = m_pestanas->tabData(indice).toString();
        programarRefresco();
    });
    columna->addWidget(m_pestanas, 0, Qt::AlignLeft);

    m_contenido = new QStackedWidget(this);
    m_contenido->setObjectName(u"contenido"_s);
    columna->addWidget(m_contenido, 1);

    // Any of these signals can arrive several times in a row and still cause a single refresh. The
    // change in what is pending has its own handler, because it may also close the sheet or move
    // to another tab.
    connect(m_nexvia, &Nexvia::estadoCambiado, this, &VistaSugerenciasIa::programarRefresco);
    connect(m_nexvia, &Nexvia::pendientesCambiados, this, &VistaSugerenciasIa::alCambiarPendientes);
    connect(m_sesion, &SesionGuion::renglonesCambiados, this,
            &VistaSugerenciasIa::programarRefresco);
    connect(m_sesion, &SesionGuion::versionDesgloseCambiada, this,
            &VistaSugerenciasIa::programarRefresco);
    connect(m_sesion, &SesionGuion::configuracionCambiada, this,
            &VistaSugerenciasIa::programarRefresco);
    connect(m_sesion, &SesionGuion::soloLecturaCambiado, this,
            &VistaSugerenciasIa::programarRefresco);
    // The first content is built here, before the sheet is shown; showEvent() builds it again once
    // the days are loaded and the tab is chosen.
    refrescar();
}

void VistaSugerenciasIa::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Later show events, such as a restored window's, must not run the rest: llenarDias() would
    // replace the days the user has typed.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // The days go first because their page takes the fields' text from m_dias. If elegirPestana()
    // schedules a refresh, the direct one that follows clears the flag and the scheduled one does
    // nothing.
    llenarDias();
    elegirPestana();
    refrescar();
}

VistaSugerenciasIa::Lectura VistaSugerenciasIa::leer() const
{
    // Builds a fresh reading at each call and stores nothing. If the session or the assistant is
    // gone the reading is empty, so callers see no work instead of failing.
    Lectura lectura;
    if (!m_sesion || !m_nexvia)
        return lectura;
    // The suggestions are filtered against the current lines, so those no longer valid for the
    // script are neither counted nor offered.
    lectura.vigentes = DesgloseIa::vigentes(m_nexvia->sugerencias(), m_sesion->renglones());
    lectura.revision = m_nexvia->revision();
    // Without a revision both lists stay empty, and refrescarPestanas() offers no tab for them.
    if (lectura.revision) {
        lectura.correcciones = registrosDe(lectura.revision->value(u"correcciones"));
        lectura.hallazgos = registrosDe(lectura.revision->value(u"hallazgos"));
    }
    lectura.scriptDays = m_nexvia->scriptDays();
    lectura.escenas = DesgloseIa::escenas(m_sesion->renglones());
    return lectura;
}

bool VistaSugerenciasIa::tieneTrabajo(const Lectura &lectura, const QString &pestana) const
{
    if (pestana == pestanaSugerencias)
        return !lectura.vigentes.isEmpty();
    if (pestana == pestanaCorrecciones)
        return !lectura.correcciones.isEmpty();
    if (pestana == pestanaHallazgos)
        return !lectura.hallazgos.isEmpty();
    if (pestana == pestanaDias)
        return !lectura.scriptDays.isEmpty();
    return false;
}

// Keeps the current tab while it has something to review, so the user isn't moved without need.
// Otherwise it takes the first tab with work, in the order suggestions, corrections, findings,
// days; when none has any, nothing changes.
void VistaSugerenciasIa::elegirPestana()
{
    const Lectura lectura = leer();
    if (tieneTrabajo(lectura, m_pestana))
        return;
    for (const QString &pestana :
         {pestanaSugerencias, pestanaCorrecciones, pestanaHallazgos, pestanaDias}) {
        if (tieneTrabajo(lectura, pestana)) {
            m_pestana = pestana;
            // The open category is forgotten with the move, so the suggestions tab shows its
            // summary and not a category chosen earlier.
            m_categoria.reset();
            programarRefresco();
            return;
        }
    }
}

void VistaSugerenciasIa::alCambiarPendientes()
{
    if (!m_nexvia)
        return;
    if (m_nexvia->pendientes() == 0) {
        // Nothing is left to review: the sheet goes by itself.
        reject();
        return;
    }
    elegirPestana();
}

void VistaSugerenciasIa::programarRefresco()
{
    if (m_refrescoProgramado)
        return;
    m_refrescoProgramado = true;
    // A zero timer fires once control is back in the event loop, after the handler that asked for
    // the refresh has finished. With this object as its context, it is cancelled if the sheet is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        // A direct call to refrescar() in the meantime has cleared the flag, and the page is not
        // built a second time.
        if (m_refrescoProgramado)
            refrescar();
    });
}

void VistaSugerenciasIa::refrescar()
{
    // Cleared before anything else, so a change that arrives during the rebuilding can schedule
    // another refresh.
    m_refrescoProgramado = false;
    if (!m_sesion || !m_nexvia)
        return;
    const Lectura lectura = leer();

    m_titulo->setText(lectura.revision ? tr("Revisión del desglose")
                                       : tr("Revisar sugerencias de desglose"));
    m_leyenda->setVisible(lectura.revision.has_value());
    if (lectura.revision) {
        m_leyenda->setText(tr("Revisó %1 elementos del desglose; %2 sin observaciones. Nada "
                              "cambia hasta que lo apliques.")
                               .arg(entero(lectura.revision->value(u"revisados")))
                               .arg(entero(lectura.revision->value(u"bien"))));
    }
    refrescarPestanas(lectura);

    QWidget *pagina = nullptr;
    // A tab gets its own page only while its data exists. If the revision or the days have gone,
    // the selection falls through to the suggestions: the open category if there is one, otherwise
    // the summary.
    if (m_pestana == pestanaCorrecciones && lectura.revision)
        pagina = construirCorrecciones(lectura);
    else if (m_pestana == pestanaHallazgos && lectura.revision)
        pagina = construirHallazgos(lectura);
    else if (m_pestana == pestanaDias && !lectura.scriptDays.isEmpty())
        pagina = construirDias(lectura);
    else if (m_categoria)
        pagina = construirCategoria(lectura, *m_categoria);
    else
        pagina = construirResumen(lectura);

    // A field being typed in is made again with the page: the typing goes on in the new one.
    const std::optional<CampoEnCurso> enCurso = campoEnCurso(m_contenido->currentWidget());
    // The page that was clicked may still be delivering that click.
    while (m_contenido->count() > 0) {
        // removeWidget() takes the page out of the stack but does not delete it. It is hidden at
        // once and destroyed later, from the event loop, when no handler of its buttons can still
        // be running.
        QWidget *anterior = m_contenido->widget(0);
        m_contenido->removeWidget(anterior);
        anterior->hide();
        anterior->deleteLater();
    }
    m_contenido->addWidget(pagina);
    // The new page has to be the current one before the typing is restored, because a field on a
    // hidden page can't take the keyboard.
    m_contenido->setCurrentWidget(pagina);
    if (enCurso)
        seguirEscribiendo(*enCurso, pagina);
}

void VistaSugerenciasIa::refrescarPestanas(const Lectura &lectura)
{
    QList<std::pair<QString, QString>> segmentos;
    // The suggestions segment is always present, even with a count of 0, so the bar never becomes
    // empty and index 0 is a valid fallback.
    segmentos.append({pestanaSugerencias,
                      lectura.revision ? tr("Omisiones (%1)").arg(lectura.vigentes.size())
                                       : tr("Sugerencias (%1)").arg(lectura.vigentes.size())});
    if (lectura.revision) {
        segmentos.append(
            {pestanaCorrecciones, tr("Correcciones (%1)").arg(lectura.correcciones.size())});
        segmentos.append({pestanaHallazgos, tr("Hallazgos (%1)").arg(lectura.hallazgos.size())});
    }
    if (!lectura.scriptDays.isEmpty())
        segmentos.append({pestanaDias, tr("Script days (%1)").arg(lectura.scriptDays.size())});

    // Set during the whole adjustment, because removing, adding and selecting tabs each can emit
    // currentChanged.
    m_actualizandoPestanas = true;
    while (m_pestanas->count() > segmentos.size())
        m_pestanas->removeTab(m_pestanas->count() - 1);
    // Existing tabs are reused by position and get a new title and key. When a revision arrives
    // while suggestions and days are shown, the second tab turns from days into corrections, and
    // two more are added for findings and days.
    for (qsizetype i = 0; i < segmentos.size(); ++i) {
        const auto &[clave, titulo] = segmentos.at(i);
        if (i >= m_pestanas->count())
            m_pestanas->addTab(titulo);
        m_pestanas->setTabText(int(i), titulo);
        m_pestanas->setTabData(int(i), clave);
    }
    int elegida = -1;
    for (int i = 0; i < m_pestanas->count(); ++i) {
        if (m_pestanas->tabData(i).toString() == m_pestana)
            elegida = i;
    }
    // A selected tab that is not offered shows the suggestions, as its content does.
    if (elegida < 0)
        elegida = 0;
    // Only the bar falls back to the first tab; m_pestana keeps its value, so the earlier choice
    // is selected again if its tab returns.
    m_pestanas->setCurrentIndex(elegida);
    m_actualizandoPestanas = false;
}

// The suggestions tab.

QWidget *VistaSugerenciasIa::construirResumen(const Lectura &lectura)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(u"resumen"_s);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);

    QLabel *texto = secundario(
        tr("En %n escenas. Abre una categoría para aceptar, cambiar o rechazar cada elemento, o "
           "guárdalas todas: entran al desglose como si las marcaras a mano, sin repetir lo que "
           "ya está.",
           nullptr, int(escenasDe(lectura.vigentes, lectura.escenas))),
        pagina, u"explicacion"_s, 0.95);
    texto->setWordWrap(true);
    columna->addWidget(texto);

    auto [desplazable, filas] = lista(pagina, u"categorias"_s);
    const QMap<QString, QString> &colores = m_sesion->configuracion().coloresDesglose;
    for (const auto &[categoria, sugerencias] : porCategoria(lectura.vigentes)) {
        auto *fila = new QPushButton(desplazable->widget());
        fila->setObjectName(u"categoria"_s);
        fila->setProperty("categoria", categoria);
        fila->setFlat(true);
        fila->setAutoDefault(false);
        auto *partes = new QHBoxLayout(fila);
        partes->setContentsMargins(6, 4, 6, 4);
        // A category without a configured colour, or with one that can't be turned into a colour,
        // gets the grey below.
        const std::optional<QColor> color = colores.contains(categoria)
            ? EstiloGuion::color(colores.value(categoria))
            : std::nullopt;
        partes->addWidget(new BarraCategoria(color.value_or(QColor(142, 142, 147)), fila));
        partes->addWidget(textoPlano(categoriaVisible(categoria), fila, u"nombre"_s));
        partes->addStretch(1);
        // Elements are counted by distinct key and mentions by suggestion: three suggestions, two
        // of them with the same key, read as 2 elements and 3 mentions.
        QSet<QString> nombres;
        for (const QJsonObject &sugerencia : sugerencias)
            nombres.insert(claveDe(sugerencia));
        partes->addWidget(secundario(tr("%n elementos", nullptr, int(nombres.size())) + u" · "_s
                                         + tr("%n menciones", nullptr, int(sugerencias.size())),
                                     fila, u"cuenta"_s, 1.0));
        auto *chevron = new QLabel(fila);
        chevron->setObjectName(u"chevron"_s);
        chevron->setPixmap(
            Iconos::icono(u"chevron.right"_s, palette().color(QPalette::PlaceholderText))
                .pixmap(12, 12));
        partes->addWidget(chevron);
        // The labels and the bar lie on top of the button and would take the mouse events
        // themselves; letting these through makes the whole row clickable.
        for (QWidget *parte : fila->findChildren<QWidget *>())
            parte->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button works out its size from its own text and icon, not from a layout placed
        // inside it. Without this minimum the row could be lower than its content.
        fila->setMinimumHeight(partes->sizeHint().height());
        connect(fila, &QPushButton::clicked, this,
                [this, categoria] { abrirCategoria(categoria); });
        filas->addWidget(fila);
    }
    filas->addStretch(1);
    columna->addWidget(desplazable, 1);

    auto *pie = new QHBoxLayout;
    QPushButton *descartar
        = boton(lectura.revision ? tr("Descartar omisiones") : tr("Descartar todas"), pagina,
                u"descartarTodas"_s);
    descartar->setProperty("destructivo", true);
    connect(descartar, &QPushButton::clicked, this, &VistaSugerenciasIa::descartarTodas);
    pie->addWidget(descartar);
    pie->addStretch(1);
    QPushButton *guardar = boton(lectura.revision ? tr("Aceptar omisiones") : tr("Guardar todas"),
                                 pagina, u"guardarTodas"_s);
    guardar->setDefault(true);
    // A reader's breakdown change does nothing: accepting would only drop the suggestions.
    guardar->setEnabled(!lectura.vigentes.isEmpty() && !m_sesion->soloLectura());
    // Takes the suggestions valid at the moment of the click, not those the page was built from.
    connect(guardar, &QPushButton::clicked, this, [this] { aceptar(leer().vigentes, true); });
    pie->addWidget(guardar);
    columna->addLayout(pie);
    return pagina;
}

void VistaSugerenciasIa::descartarTodas()
{
    // The question comes first because discarding drops the whole set at once. The breakdown isn't
    // touched: the assistant gets the same call that ends a full acceptance, here without a save
    // before it.
    if (!Escritorio::actual().confirmar(
            tr("¿Descartar todas las sugerencias?"),
            tr("Ninguna se agrega al desglose. Lo que ya guardaste se queda."),
            tr("Descartar todas")))
        return;
    if (m_nexvia)
        m_nexvia->sugerenciasGuardadas();
}

// Puts the suggestions into the breakdown in one change, links that change to its undo step, and
// leaves the reports to the service for the end. `todas` doesn't affect what is applied: it only
// decides whether these ids are withdrawn or the whole set is closed.
void VistaSugerenciasIa::aceptar(const QList<QJsonObject> &sugerencias, bool todas)
{
    if (!m_sesion)
        return;
    // Compared with the last step after the change. Going from 7 to 8 means this change made step
    // 8, and the suggestions are recorded under it. If it is still 7, no step was made, and
    // recording them would tie them to an unrelated undo.
    const std::optional<qint64> pasoAntes = m_sesion->ultimoPaso();
    // The accepted suggestions stop being valid with this change, and leave the lists at once.
    m_sesion->cambiarDesglose(
        [&sugerencias](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            const QList<Renglon> renglonesAntes = renglones;
            const QList<QJsonObject> catalogoAntes = catalogo;
            DesgloseIa::aplicar(sugerencias, renglones, catalogo);
            return renglones != renglonesAntes || catalogo != catalogoAntes;
        });
    // The underline that shows breakdown elements is on when the key is missing; only a user
    // who switched it off has it switched on again, to see what was just added.
    const QJsonValue subrayado = m_sesion->datosConfiguracion().value(u"desglose_subrayado_activo");
    // Acts only on a stored false. A missing key or a true leaves the configuration alone, so no
    // needless change is sent.
    if (subrayado.isBool() && !subrayado.toBool())
        encenderSubrayado(m_sesion);
    // An undo of this very step gives them back.
    if (const std::optional<qint64> paso = m_sesion->ultimoPaso();
        paso && paso != pasoAntes && m_nexvia)
        m_nexvia->recordarAceptadas(*paso, sugerencias);
    // Not awaited: the sheet may close as soon as nothing is pending, so the task takes guarded
    // pointers and its own list of ids.
    avisarAceptadas(m_sesion, m_nexvia, idsDe(sugerencias), todas);
}
