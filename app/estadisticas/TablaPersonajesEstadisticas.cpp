/*
 * Turns one `Estadisticas` into charts and a sortable table, all within the constructor; the
 * object is not kept, so new figures need a new widget. The static helpers pick, group and format
 * the figures, and the constructor hands the results to the chart, the donut and the cells. Each
 * cell carries its visible text and, apart from it, a sort key under `rolClave`, so a text such as
 * "50 · 25%" still sorts as the number 50. The header's `Columna` values, the header labels and
 * the cells of each row have to stay in the same order.
 */
#include "estadisticas/TablaPersonajesEstadisticas.h"

#include "estadisticas/Dona.h"
#include "estadisticas/GraficoBarras.h"
#include "estadisticas/Paleta.h"

#include <QChartView>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both to size the rows and header and to compute the table's fixed height, so the two agree.
constexpr int altoFilaTabla = 24;
constexpr int altoCabeceraTabla = 32;
// Room for 16 rows, since 16 * 24 + 32 = 416. A seventeenth would need 440, and the table scrolls
// from there on.
constexpr int altoMaximoTabla = 420;
// Above Qt::UserRole, where it cannot clash with Qt's own roles. `celda` writes it and `lessThan`
// reads it.
constexpr int rolClave = Qt::UserRole + 1;

// Text keys in the user's collation (case-insensitive, digit runs by value), numbers by value;
// equal keys keep the model's order, which the proxy's stable sort preserves.
class OrdenPersonajes : public QSortFilterProxyModel
{
public:
    // The collator is set up once, because `lessThan` runs for every comparison of a sort. With
    // numeric mode "Guardia 2" comes before "Guardia 10".
    explicit OrdenPersonajes(QObject *padre)
        : QSortFilterProxyModel(padre)
        , m_colador(colacion())
    {
        m_colador.setCaseSensitivity(Qt::CaseInsensitive);
        m_colador.setNumericMode(true);
    }

protected:
    // The type of the left key alone decides how both are compared, so a column must hold the same
    // kind of key in all its rows.
    bool lessThan(const QModelIndex &a, const QModelIndex &b) const override
    {
        const QVariant x = a.data(rolClave);
        const QVariant y = b.data(rolClave);
        if (x.typeId() == QMetaType::QString)
            return m_colador.compare(x.toString(), y.toString()) < 0;
        return x.toLongLong() < y.toLongLong();
    }

private:
    // Qt collates the C locale byte by byte, without numeric mode: a neutral locale stands in.
    static QLocale colacion()
    {
        const QLocale actual;
        return actual.language() == QLocale::C ? QLocale(QLocale::English) : actual;
    }

    QCollator m_colador;
};

// The card behind the bar chart.
class Tarjeta : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(Paleta::primario(this, 0.08), 1));
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// The item has no owner until appendRow passes it to the model.
QStandardItem *celda(const QString &texto, const QVariant &clave)
{
    auto *item = new QStandardItem(texto);
    item->setData(clave, rolClave);
    item->setEditable(false);
    return item;
}

} // namespace

// The model keeps the order of `e.personajes`, and only the proxy between it and the view
// rearranges rows. All three are children of this widget.
TablaPersonajesEstadisticas::TablaPersonajesEstadisticas(const Estadisticas &e, QWidget *padre)
    : QWidget(padre)
    , m_modelo(new QStandardItemModel(0, 4, this))
    , m_orden(new OrdenPersonajes(this))
    , m_tabla(new QTableView(this))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(24);

    auto *arriba = new QHBoxLayout;
    arriba->setSpacing(24);
    auto *tarjeta = new Tarjeta(this);
    auto *interior = new QVBoxLayout(tarjeta);
    interior->setContentsMargins(16, 16, 16, 16);
    interior->setSpacing(8);
    auto *titulo = new QLabel(tr("Diálogo por personaje (palabras)"), tarjeta);
    titulo->setFont(Paleta::letra(Paleta::Letra::subtitulo, QFont::Bold));
    interior->addWidget(titulo);
    QList<GraficoBarras::Barra> barras;
    for (const Estadisticas::Personaje &p : listaGrafico(e))
        barras.append({Estadisticas::nombreMostrado(p.nombre), double(p.palabras)});
    // Room for at least two bars, so a chart with none or one does not collapse: 2 * 26 + 24 = 76.
    // The full twelve give 336.
    const int alto = int(std::max<qsizetype>(barras.size(), 2) * 26 + 24);
    m_barras = GraficoBarras::crear(barras, 16, alto, tarjeta);
    m_barras->setObjectName(QStringLiteral("graficoPersonajes"));
    interior->addWidget(m_barras);
    interior->addStretch(1);
    arriba->addWidget(tarjeta, 1, Qt::AlignTop);
    auto *dona = new Dona(tr("Diálogo por género"), porGenero(e), this);
    dona->setObjectName(QStringLiteral("porGenero"));
    // The donut keeps its width and the bar card, with stretch 1, takes the rest of the row.
    dona->setFixedWidth(300);
    arriba->addWidget(dona, 0, Qt::AlignTop);
    columna->addLayout(arriba);

    m_modelo->setHorizontalHeaderLabels(
        {tr("Personaje"), tr("Género"), tr("Palabras · % diálogo"), tr("Escenas")});
    QFont medio = font();
    medio.setWeight(QFont::Medium);
    const QColor secundario = Paleta::secundario(this);
    for (const Estadisticas::Personaje &p : e.personajes) {
        // The cell shows the display name but sorts by the name as stored.
        QStandardItem *nombre = celda(Estadisticas::nombreMostrado(p.nombre), p.nombre);
        nombre->setFont(medio);
        // A missing gender gets an empty string as its key, not an invalid QVariant, so `lessThan`
        // still sees text throughout the column.
        QStandardItem *genero
            = celda(Estadisticas::nombreGenero(p.genero), p.genero.value_or(QString()));
        genero->setForeground(secundario);
        QStandardItem *palabras
            = celda(textoPalabras(p.palabras, e.palabrasDialogo), QVariant::fromValue(p.palabras));
        palabras->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QStandardItem *escenas = celda(QString::number(p.escenas), QVariant::fromValue(p.escenas));
        escenas->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The order must match `Columna`, which the sorting and the resize modes below use as
        // column indexes.
        m_modelo->appendRow({nombre, genero, palabras, escenas});
    }
    m_orden->setSourceModel(m_modelo);
    m_tabla->setObjectName(QStringLiteral("tablaPersonajes"));
    m_tabla->setModel(m_orden);
    m_tabla->setSortingEnabled(true);
    // `palabras` is the column constant here; the cell of the same name existed only inside the
    // loop. This call comes after the rows are in and also sets the header's sort arrow.
    m_tabla->sortByColumn(palabras, Qt::DescendingOrder);
    m_tabla->verticalHeader()->hide();
    // Rows that could change height would break the height computed below.
    m_tabla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tabla->verticalHeader()->setDefaultSectionSize(altoFilaTabla);
    m_tabla->horizontalHeader()->setFixedHeight(altoCabeceraTabla);
    m_tabla->horizontalHeader()->setSectionResizeMode(personaje, QHeaderView::Stretch);
    m_tabla->horizontalHeader()->setSectionResizeMode(genero, QHeaderView::ResizeToContents);
    m_tabla->horizontalHeader()->setSectionResizeMode(palabras, QHeaderView::ResizeToContents);
    m_tabla->horizontalHeader()->setSectionResizeMode(escenas, QHeaderView::ResizeToContents);
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabla->setShowGrid(false);
    m_tabla->setFrameShape(QFrame::NoFrame);
    // Exactly as tall as its content up to the limit: 5 characters give 5 * 24 + 32 = 152, while
    // 20 would need 512 and get 420.
    m_tabla->setFixedHeight(std::min<int>(
        int(e.personajes.size()) * altoFilaTabla + altoCabeceraTabla, altoMaximoTabla));
    columna->addWidget(m_tabla);
}

QList<Estadisticas::Personaje> TablaPersonajesEstadisticas::listaGrafico(const Estadisticas &e)
{
    QList<Estadisticas::Personaje> lista;
    for (const Estadisticas::Personaje &p : e.personajes)
        if (p.palabras >= 1)
            lista.append(p);
    // The stable sort is what keeps equal counts in their incoming order.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const auto &a, const auto &b) { return a.palabras > b.palabras; });
    // Cut only after sorting, so the characters dropped are those with the fewest words. The test
    // keeps resize from padding a short list with empty entries.
    if (lista.size() > 12)
        lista.resize(12);
    return lista;
}

// Groups by display name and not by stored code, so codes that share a name end up in one slice.
// For example, A 100, B 150 and A 80 give A 180, then B 150.
QList<QPair<QString, double>> TablaPersonajesEstadisticas::porGenero(const Estadisticas &e)
{
    QList<QPair<QString, double>> sumas;
    for (const Estadisticas::Personaje &p : e.personajes) {
        // Characters without words are skipped before the lookup, so a gender with no dialogue
        // gets no slice of zero.
        if (p.palabras < 1)
            continue;
        const QString nombre = Estadisticas::nombreGenero(p.genero);
        auto it = std::find_if(sumas.begin(), sumas.end(),
                               [&nombre](const auto &s) { return s.first == nombre; });
        if (it == sumas.end())
            sumas.append({nombre, double(p.palabras)});
        else
            it->second += double(p.palabras);
    }
    // Entries were added as first met, and the stable sort keeps that order between equal sums.
    std::stable_sort(sumas.begin(), sumas.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return sumas;
}

QString TablaPersonajesEstadisticas::textoPalabras(qint64 palabras, qint64 palabrasDialogo)
{
    const QString cuenta = QLocale().toString(palabras);
    // Also guards the division below. With 50 words out of 200 the result is "50 · 25%".
    if (palabrasDialogo < 1)
        return cuenta;
    const qint64 parte = Estadisticas::redondear(double(palabras) / double(palabrasDialogo) * 100);
    return cuenta + QStringLiteral(" · ") + QString::number(parte) + u'%';
}
