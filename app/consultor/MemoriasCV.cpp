/*
 * Lays out the memories sheet and keeps it in step with the record held by `Corvalis`. Both the
 * record's change signal and a switch of tab lead to `mostrarPestanas` and then `mostrarMemorias`,
 * which read the scopes and memories afresh and rebuild widgets only where they differ from the
 * copy kept of the last build. Changes travel the other way: the field and the row buttons call
 * `Corvalis`, and the rows follow when the record changes. `m_cv` can become null before the sheet
 * goes, so it is checked before each use.
 */
#include "MemoriasCV.h"

#include "ComponentesCV.h"
#include "EstiloCV.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QLabel *etiquetaDe(const QString &texto, const QFont &letra, const QColor &color)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setFont(letra);
    QPalette colores = etiqueta->palette();
    colores.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(colores);
    return etiqueta;
}

// Only spaces and tabs count as blank: the field's other characters are the writer's.
bool enBlanco(const QString &texto)
{
    // `all_of` is true for an empty range, so an empty field is blank too: "" and " \t" are blank,
    // while " a" and a no-break space are not.
    return std::all_of(texto.cbegin(), texto.cend(),
                       [](QChar c) { return c == u' ' || c == u'\t'; });
}

// One memory: its text, wrapping, and the button that deletes it, on a rounded grey ground.
class FilaMemoria : public QWidget
{
public:
    // The class has no Q_OBJECT, so its strings go through `MemoriasCV::tr` to be looked up in the
    // sheet's translation context.
    FilaMemoria(const QString &texto, std::function<void()> borrar)
    {
        setObjectName(u"memoria"_s);
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(10, 10, 10, 10);
        auto *etiqueta = etiquetaDe(texto, EstiloCV::sistema(13), EstiloCV::gris800);
        etiqueta->setObjectName(u"texto"_s);
        etiqueta->setWordWrap(true);
        etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
        etiqueta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *papelera = new QToolButton;
        papelera->setObjectName(u"borrar"_s);
        papelera->setAutoRaise(true);
        papelera->setIcon(Iconos::icono(u"trash"_s, EstiloCV::gris500));
        papelera->setToolTip(MemoriasCV::tr("Borrar"));
        papelera->setAccessibleName(MemoriasCV::tr("Borrar"));
        papelera->setCursor(Qt::PointingHandCursor);
        QObject::connect(papelera, &QToolButton::clicked, papelera, std::move(borrar));
        fila->addWidget(etiqueta, 1, Qt::AlignTop);
        fila->addWidget(papelera, 0, Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(EstiloCV::gris50);
        pintor.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// Saves what the field held when "Guardar" was pressed; the field empties only once it is saved.
QCoro::Task<> guardarDelCampo(QPointer<Corvalis> cv, QPointer<QLineEdit> campo, QString texto,
                              QString alcance)
{
    if (!cv)
        co_return;
    // The arguments are taken by value because they must outlive the caller while this waits. The
    // sheet may be closed meanwhile, hence the second look at `campo`; on failure the text stays
    // in the field for another try.
    const bool guardada = co_await cv->guardarMemoria(texto, alcance);
    if (guardada && campo)
        campo->clear();
}

} // namespace

MemoriasCV::MemoriasCV(Corvalis &cv, QWidget *padre)
    : QDialog(padre)
    , m_cv(&cv)
    , m_pestana(u"general"_s)
{
    setFixedWidth(ancho);
    setWindowTitle(tr("Memorias"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    // The header, and "Cerrar", which Escape presses too (the dialog's own reject).
    auto *encabezado = new QHBoxLayout;
    encabezado->addWidget(
        etiquetaDe(tr("Memorias"), EstiloCV::sistema(15, QFont::DemiBold), EstiloCV::gris900), 0,
        Qt::AlignVCenter);
    encabezado->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"));
    cerrar->setObjectName(u"cerrar"_s);
    // Return in the field must not press it.
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    encabezado->addWidget(cerrar, 0, Qt::AlignVCenter);
    columna->addLayout(encabezado);

    m_pestanas = new QHBoxLayout;
    m_pestanas->setSpacing(0);
    m_grupo = new QButtonGroup(this);
    m_grupo->setExclusive(true);
    columna->addLayout(m_pestanas);

    auto *desplazable = new QScrollArea;
    desplazable->setObjectName(u"lista"_s);
    desplazable->setFixedHeight(altoLista);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenido = new QWidget;
    m_filas = new QVBoxLayout(contenido);
    m_filas->setContentsMargins(0, 0, 0, 0);
    m_filas->setSpacing(6);
    m_filas->setAlignment(Qt::AlignTop);
    desplazable->setWidget(contenido);
    columna->addWidget(desplazable);

    auto *agregar = new QHBoxLayout;
    m_campo = new QLineEdit;
    m_campo->setObjectName(u"campo"_s);
    m_campo->setPlaceholderText(tr("Algo que el Corvalis deba recordar…"));
    m_guardar = new BotonAmbar(tr("Guardar"));
    m_guardar->setObjectName(u"guardar"_s);
    // An empty field emits no `textChanged` at the start, so the button has to be disabled by
    // hand; later the `clear()` after a save disables it through the connection below.
    m_guardar->setEnabled(false);
    connect(m_campo, &QLineEdit::textChanged, m_guardar,
            [this](const QString &texto) { m_guardar->setEnabled(!enBlanco(texto)); });
    connect(m_guardar, &QAbstractButton::clicked, this, &MemoriasCV::guardar);
    agregar->addWidget(m_campo, 1, Qt::AlignVCenter);
    agregar->addWidget(m_guardar, 0, Qt::AlignVCenter);
    columna->addLayout(agregar);

    connect(&cv, &Corvalis::cvCambiado, this, [this] {
        mostrarPestanas();
        mostrarMemorias();
    });
    mostrarPestanas();
    mostrarMemorias();
    m_campo->setFocus();
}

QString MemoriasCV::etiqueta(const QString &alcance)
{
    if (alcance == u"general")
        return tr("Todos tus guiones");
    if (alcance == u"serie")
        return tr("Esta serie");
    if (alcance == u"guion")
        return tr("Este guion");
    return alcance;
}

void MemoriasCV::ponerPestana(const QString &alcance)
{
    if (m_pestana == alcance)
        return;
    m_pestana = alcance;
    mostrarPestanas();
    mostrarMemorias();
}

void MemoriasCV::mostrarPestanas()
{
    if (!m_cv)
        return;
    const QStringList alcances = m_cv->alcancesMemoria();
    if (alcances == m_pestanasHechas) {
        // The same scopes keep their buttons and only the mark moves. The group is exclusive, so
        // it ignores unchecking the current tab and unchecks it when the right one is checked; the
        // order of the loop does not matter.
        for (QAbstractButton *pestana : m_grupo->buttons())
            pestana->setChecked(pestana->objectName() == u"pestana-"_s + m_pestana);
        return;
    }
    m_pestanasHechas = alcances;
    // `buttons()` returns a list of its own, so taking buttons out of the group does not disturb
    // the loop. Deleting a button also takes it out of the layout.
    for (QAbstractButton *anterior : m_grupo->buttons()) {
        m_grupo->removeButton(anterior);
        delete anterior;
    }
    for (const QString &alcance : alcances) {
        auto *pestana = new QPushButton(etiqueta(alcance));
        // The name carries the scope, e.g. "pestana-serie", and is what the loop above compares to
        // find the tab to check.
        pestana->setObjectName(u"pestana-"_s + alcance);
        pestana->setCheckable(true);
        pestana->setAutoDefault(false);
        pestana->setChecked(alcance == m_pestana);
        connect(pestana, &QPushButton::clicked, this, [this, alcance] { ponerPestana(alcance); });
        m_grupo->addButton(pestana);
        m_pestanas->addWidget(pestana);
    }
}

void MemoriasCV::mostrarMemorias()
{
    if (!m_cv)
        return;
    QList<QJsonObject> deLaPestana;
    for (const QJsonObject &memoria : m_cv->memorias()) {
        const QJsonValue alcance = memoria.value(u"alcance");
        // A memory whose scope is missing or not a string appears under no tab.
        if (alcance.isString() && alcance.toString() == m_pestana)
            deLaPestana.append(memoria);
    }
    // Each build leaves at least one widget, a row or the empty notice, so a count of 0 means
    // nothing has been built yet.
    if (m_pestanaHecha == m_pestana && m_filasHechas == deLaPestana && m_filas->count() > 0)
        return;
    m_pestanaHecha = m_pestana;
    m_filasHechas = deLaPestana;
    // `takeAt` hands over the layout item but not its widget, so both are deleted, the widget
    // first because the item is the way to it. It returns null once the layout is empty, which
    // ends the loop.
    while (QLayoutItem *item = m_filas->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int mostradas = 0;
    for (const QJsonObject &memoria : deLaPestana) {
        const QJsonValue texto = memoria.value(u"texto");
        // A memory without a whole id cannot be named to the service: its button sends nothing
        // rather than another memory's number.
        const std::optional<qint64> id = Corvalis::id(memoria.value(u"id"));
        QPointer<Corvalis> cv = m_cv;
        m_filas->addWidget(
            new FilaMemoria(texto.isString() ? texto.toString() : QString(), [cv, id] {
                if (cv && id)
                    cv->borrarMemoria(*id);
            }));
        ++mostradas;
    }
    if (mostradas == 0) {
        auto *vacia = etiquetaDe(tr("Todavía no hay memorias aquí."), EstiloCV::sistema(12),
                                 EstiloCV::gris500);
        vacia->setObjectName(u"vacia"_s);
        m_filas->addWidget(vacia);
    }
}

void MemoriasCV::guardar()
{
    if (!m_cv || enBlanco(m_campo->text()))
        return;
    // The text and scope are copied at the press, so switching tabs during the wait does not
    // change where the memory goes. The returned task is not awaited: a QCoro task starts at once
    // and carries on by itself.
    guardarDelCampo(m_cv, m_campo, m_campo->text(), m_pestana);
}
