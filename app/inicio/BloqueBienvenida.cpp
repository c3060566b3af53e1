/*
 * Fills the top of the home in its constructor, from the library's state and the time passed in:
 * greeting, date line, a card for the first recent script and rows for those after it. It stops
 * early when there are too few recent scripts, and m_rejilla then stays null. Each resize runs
 * colocarFilas, which moves the existing rows to another number of columns without building them
 * again.
 */
#include "BloqueBienvenida.h"

#include "almacen/Biblioteca.h"
#include "almacen/ResumenGuion.h"
#include "inicio/Bienvenida.h"
#include "inicio/CabeceraSeccion.h"
#include "inicio/LetraInicio.h"
#include "inicio/ListasInicio.h"
#include "inicio/TarjetaSeguir.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The map is keyed by script id; a script with no entry gives nullopt.
std::optional<Proyecto> proyecto(const QHash<QString, Proyecto> &proyectoDe, const QString &id)
{
    const auto encontrado = proyectoDe.constFind(id);
    if (encontrado == proyectoDe.cend())
        return std::nullopt;
    return *encontrado;
}

// The rows of recent scripts: as many columns as fit at 200 points, up to the four rows.
constexpr int anchoMinimoFila = 200;
constexpr int separacion = 14;

} // namespace

BloqueBienvenida::BloqueBienvenida(const Biblioteca &biblioteca,
                                   const QHash<QString, Proyecto> &proyectoDe,
                                   const QDateTime &ahora, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"bienvenida"_s);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    // Hour and date both come from local time: 23:30 UTC two hours further east greets at 1 h and
    // shows the next day's date.
    const QDateTime local = ahora.toLocalTime();
    auto *saludo = new QLabel(Bienvenida::saludo(local.time().hour(), biblioteca.usuario()));
    saludo->setObjectName(u"saludo"_s);
    saludo->setFont(letraInicio(32, QFont::DemiBold, true));
    columna->addWidget(saludo);
    columna->addSpacing(6);
    auto *subtitulo = new QLabel(Bienvenida::subtitulo(local.date(), biblioteca.palabrasHoy()));
    subtitulo->setObjectName(u"subtitulo"_s);
    subtitulo->setFont(letraInicio(13.5));
    subtitulo->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(subtitulo);
    columna->addSpacing(26);

    const QList<GuionResumen> recientes = ListasInicio::recientes(biblioteca);
    if (recientes.isEmpty())
        return;
    const GuionResumen &primero = recientes.first();
    columna->addWidget(new TarjetaSeguir(primero, proyecto(proyectoDe, primero.id),
                                         ResumenGuion::leer(primero.id), ahora));
    if (recientes.size() < 2)
        return;
    columna->addWidget(new CabeceraSeccion(tr("Recientes")));
    m_rejilla = new QGridLayout;
    m_rejilla->setHorizontalSpacing(separacion);
    m_rejilla->setVerticalSpacing(separacion);
    const Biblioteca::FechasRecientes abiertos = biblioteca.recientes();
    // Index 0 is already in the card, so the rows take indexes 1 to 4: seven recent scripts give
    // four rows, three give two.
    for (int i = 1; i < std::min<qsizetype>(recientes.size(), 5); ++i) {
        const GuionResumen &guion = recientes.at(i);
        const auto abierto
            = abiertos.contains(guion.id) ? std::optional(abiertos.value(guion.id)) : std::nullopt;
        m_filas.append(new FilaReciente(guion, proyecto(proyectoDe, guion.id), abierto, ahora));
    }
    columna->addLayout(m_rejilla);
    // The final width is not known yet; resizeEvent places the rows again when it is.
    colocarFilas();
}

void BloqueBienvenida::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocarFilas();
}

void BloqueBienvenida::colocarFilas()
{
    if (!m_rejilla)
        return;
    // n columns need n * 200 + (n - 1) * 14 px, so adding one gap to the width allows a plain
    // division by 214: 628 px gives 642 / 214 = 3, and 627 px gives 2. The inner maximum keeps the
    // upper bound from falling below 1, as std::clamp requires.
    const int columnas = std::clamp((width() + separacion) / (anchoMinimoFila + separacion), 1,
                                    int(std::max<qsizetype>(1, m_filas.size())));
    if (columnas == m_columnas)
        return;
    m_columnas = columnas;
    for (FilaReciente *fila : std::as_const(m_filas))
        m_rejilla->removeWidget(fila);
    // The grid does not forget columns it once had. With their old stretch they would go on taking
    // width while empty.
    for (int c = 0; c < m_rejilla->columnCount(); ++c)
        m_rejilla->setColumnStretch(c, 0);
    // Fills row by row: with 3 columns, the fourth row widget lands in row 1, column 0.
    for (qsizetype i = 0; i < m_filas.size(); ++i)
        m_rejilla->addWidget(m_filas.at(i), int(i / columnas), int(i % columnas));
    for (int c = 0; c < columnas; ++c)
        m_rejilla->setColumnStretch(c, 1);
}
