/*
 * Turns three checkable menus into a scene search. Each menu writes its codes into one of three
 * member sets, and those sets hold the selection: labels, check marks, figures and table are
 * rebuilt from them. A toggle edits its set and calls actualizar(), which refreshes the menus,
 * asks Estadisticas for the matching rows and refills the results. The constructor has to create
 * the menus and the table before its closing actualizar(), which gives the buttons their first
 * text and hides the empty results.
 */
#include "estadisticas/FiltrosEstadisticas.h"

#include "estadisticas/Cifra.h"
#include "estadisticas/Paleta.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by the header setup and the height computed in actualizar(), so the table fits its rows
// exactly: 3 rows take 3 * 24 + 32 = 104, and from 16 rows (416) the height stays at 400 and the
// table scrolls.
constexpr int altoFila = 24;
constexpr int altoCabecera = 32;
constexpr int altoMaximo = 400;

// Makes a read-only cell; a null colour leaves the view's own text colour. The item has no owner
// until it is appended to the model.
QStandardItem *celda(const QString &texto, const QColor *color = nullptr)
{
    auto *item = new QStandardItem(texto);
    item->setEditable(false);
    if (color)
        item->setForeground(*color);
    return item;
}

} // namespace

FiltrosEstadisticas::FiltrosEstadisticas(const Estadisticas &e, IrA irA, QWidget *padre)
    : QWidget(padre)
    , m_e(e)
    , m_irA(std::move(irA))
    , m_limpiar(new QPushButton(tr("Limpiar filtros"), this))
    , m_indicacion(
          new QLabel(tr("Elige al menos un filtro para ver escenas, páginas y sets."), this))
    , m_resultados(new QWidget(this))
    , m_escenas(new Cifra(QString(), tr("escenas"), m_resultados))
    , m_paginas(new Cifra(QString(), tr("páginas"), m_resultados))
    , m_sets(new Cifra(QString(), tr("sets"), m_resultados))
    , m_modelo(new QStandardItemModel(0, 5, this))
    , m_tabla(new QTableView(m_resultados))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(18);

    auto *cabeza = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Filtros combinables"), this);
    titulo->setFont(Paleta::letra(Paleta::Letra::subtitulo, QFont::Bold));
    cabeza->addWidget(titulo);
    cabeza->addStretch(1);
    m_limpiar->setObjectName(QStringLiteral("limpiar"));
    m_limpiar->setFlat(true);
    m_limpiar->setCursor(Qt::PointingHandCursor);
    // Flat button text takes the palette's link colour, so it follows the theme in force when the
    // tab is built.
    QPalette enlace = m_limpiar->palette();
    enlace.setColor(QPalette::ButtonText, enlace.color(QPalette::Link));
    m_limpiar->setPalette(enlace);
    connect(m_limpiar, &QPushButton::clicked, this, &FiltrosEstadisticas::limpiar);
    cabeza->addWidget(m_limpiar);
    columna->addLayout(cabeza);

    QList<Opcion> personajes;
    // The code is the upper-cased name, which is what the set holds and filtrar() receives; the
    // display form is only for the menu.
    for (const Estadisticas::Personaje &p : m_e.personajes)
        personajes.append({p.nombre.toUpper(), Estadisticas::nombreMostrado(p.nombre)});
    auto *menus = new QWidget(this);
    menus->setMaximumWidth(640);
    auto *filaMenus = new QHBoxLayout(menus);
    filaMenus->setContentsMargins(0, 0, 0, 0);
    filaMenus->setSpacing(12);
    const auto nombresIntExt = [](const QString &c) {
        return Estadisticas::nombreIntExt(c);
    };
    const auto nombresMomento = [](const QString &c) {
        return Estadisticas::nombreMomento(c);
    };
    QList<Opcion> intExt;
    for (const char *c : {"INT", "EXT", "OTRO"})
        intExt.append({QLatin1String(c), nombresIntExt(QLatin1String(c))});
    // Dawn and dusk are offered too: the model names both, and without them those scenes could
    // never be found.
    QList<Opcion> momento;
    for (const char *c : {"DIA", "TARDE", "NOCHE", "AMANECER", "ANOCHECER", "OTRO"})
        momento.append({QLatin1String(c), nombresMomento(QLatin1String(c))});
    // Each menu keeps a reference to the set passed here, so it must be a member that lives as
    // long as the tab.
    QToolButton *menuIntExt = filtro(tr("Int/Ext"), intExt, m_intExt);
    menuIntExt->setObjectName(QStringLiteral("menuIntExt"));
    QToolButton *menuMomento = filtro(tr("Momento"), momento, m_momento);
    menuMomento->setObjectName(QStringLiteral("menuMomento"));
    QToolButton *menuPersonajes = filtro(tr("Personajes"), personajes, m_personajes);
    menuPersonajes->setObjectName(QStringLiteral("menuPersonajes"));
    for (QToolButton *b : {menuIntExt, menuMomento, menuPersonajes})
        filaMenus->addWidget(b);
    filaMenus->addStretch(1);
    columna->addWidget(menus);

    m_indicacion->setObjectName(QStringLiteral("indicacion"));
    m_indicacion->setWordWrap(true);
    Paleta::enSecundario(m_indicacion);
    columna->addWidget(m_indicacion);

    auto *resultados = new QVBoxLayout(m_resultados);
    resultados->setContentsMargins(0, 0, 0, 0);
    resultados->setSpacing(18);
    auto *cifras = new QWidget(m_resultados);
    cifras->setMaximumWidth(640);
    auto *filaCifras = new QHBoxLayout(cifras);
    filaCifras->setContentsMargins(0, 0, 0, 0);
    filaCifras->setSpacing(14);
    for (Cifra *c : {m_escenas, m_paginas, m_sets})
        filaCifras->addWidget(c);
    resultados->addWidget(cifras);

    m_modelo->setHorizontalHeaderLabels(
        {tr("#"), tr("Set"), tr("Int/Ext"), tr("Momento"), tr("Pág.")});
    m_tabla->setObjectName(QStringLiteral("tablaEscenas"));
    m_tabla->setModel(m_modelo);
    // Rows stay in the order filtrar() returns them.
    m_tabla->setSortingEnabled(false);
    m_tabla->verticalHeader()->hide();
    m_tabla->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tabla->verticalHeader()->setDefaultSectionSize(altoFila);
    QHeaderView *cabecera = m_tabla->horizontalHeader();
    cabecera->setFixedHeight(altoCabecera);
    cabecera->setSectionsClickable(false);
    cabecera->setSectionResizeMode(QHeaderView::Fixed);
    // Overrides the fixed mode set just above for the set name, which takes the width the other
    // four columns leave.
    cabecera->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tabla->setColumnWidth(0, 40);
    m_tabla->setColumnWidth(2, 90);
    m_tabla->setColumnWidth(3, 90);
    m_tabla->setColumnWidth(4, 50);
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabla->setContextMenuPolicy(Qt::PreventContextMenu);
    m_tabla->setShowGrid(false);
    // The scene id travels in column 0 under UserRole, so a double click on any column of the row
    // finds it. An empty callback is skipped.
    connect(m_tabla, &QTableView::doubleClicked, this, [this](const QModelIndex &indice) {
        const QString id = m_modelo->item(indice.row(), 0)->data(Qt::UserRole).toString();
        if (m_irA)
            m_irA(id);
    });
    resultados->addWidget(m_tabla);
    columna->addWidget(m_resultados);
    columna->addStretch(1);

    actualizar();
}

// Builds one menu whose actions edit `set`, and registers a closure in m_etiquetas that brings the
// button and its checks back in line with that set. The button has no text until actualizar() runs
// the closure.
QToolButton *FiltrosEstadisticas::filtro(const QString &titulo, const QList<Opcion> &opciones,
                                         QSet<QString> &set)
{
    auto *boton = new QToolButton(this);
    boton->setPopupMode(QToolButton::InstantPopup);
    boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(boton);
    QList<QAction *> acciones;
    for (const Opcion &opcion : opciones) {
        QAction *accion = menu->addAction(opcion.second);
        accion->setCheckable(true);
        accion->setData(opcion.first);
        acciones.append(accion);
        connect(accion, &QAction::toggled, this, [this, &set, codigo = opcion.first](bool on) {
            // Nothing to do when the set already agrees with the check, which saves a needless
            // filtering pass.
            if (on == set.contains(codigo))
                return;
            if (on)
                set.insert(codigo);
            else
                set.remove(codigo);
            actualizar();
        });
    }
    boton->setMenu(menu);
    // Button, title and actions are captured by value because the locals end with this call; the
    // set is captured by reference so the closure reads its current content. With two codes chosen
    // the text becomes "Momento (2)".
    m_etiquetas.append([boton, titulo, acciones, &set] {
        boton->setText(set.isEmpty() ? titulo
                                     : QStringLiteral("%1 (%2)").arg(titulo).arg(set.size()));
        for (QAction *accion : acciones) {
            const bool on = set.contains(accion->data().toString());
            if (accion->isChecked() != on) {
                // The set is already right at this point; a toggled signal would only re-enter the
                // handler above.
                const QSignalBlocker quieto(accion);
                accion->setChecked(on);
            }
        }
    });
    return boton;
}

// Empties the three sets first and updates once. The checks are then cleared silently by the label
// closures, so the scenes are not filtered again for each unchecked entry.
void FiltrosEstadisticas::limpiar()
{
    m_intExt.clear();
    m_momento.clear();
    m_personajes.clear();
    actualizar();
}

QString FiltrosEstadisticas::paginas(qint64 octavos)
{
    // Works in whole tenths: 3 eighths give 3.75, rounded to 4 and shown as 0.4; 20 eighths give
    // 25, shown as 2.5.
    const qint64 decimas = Estadisticas::redondear(double(octavos) * 0.125 * 10);
    // Whole pages go through the integer format, since one fixed decimal would print 16 eighths as
    // 2.0 instead of 2.
    if (decimas % 10 == 0)
        return QLocale().toString(decimas / 10);
    return QLocale().toString(double(decimas) / 10, 'f', 1);
}

// Rebuilds everything visible from the three sets. The menus are refreshed before the early
// return, so they are also right when the last filter is removed.
void FiltrosEstadisticas::actualizar()
{
    for (const auto &etiqueta : m_etiquetas)
        etiqueta();
    const bool alguno = !m_intExt.isEmpty() || !m_momento.isEmpty() || !m_personajes.isEmpty();
    m_limpiar->setVisible(alguno);
    m_indicacion->setVisible(!alguno);
    m_resultados->setVisible(alguno);
    // Removes the rows but keeps the header labels, which clear() would drop as well.
    m_modelo->removeRows(0, m_modelo->rowCount());
    if (!alguno)
        return;

    const QList<Estadisticas::Fila> filas = m_e.filtrar(m_intExt, m_momento, m_personajes);
    qint64 octavos = 0;
    // Counts distinct locations by exact text. A scene without a location still adds to the scenes
    // and pages, but not to the sets.
    QSet<QString> sets;
    const QColor secundario = Paleta::secundario(this);
    for (const Estadisticas::Fila &f : filas) {
        octavos += f.octavos;
        if (!f.locacion.isEmpty())
            sets.insert(f.locacion);
        QStandardItem *numero = celda(f.numero, &secundario);
        numero->setData(f.id, Qt::UserRole);
        QStandardItem *pagina = celda(QString::number(f.pagina));
        pagina->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The model takes ownership of the cells; their order has to match the header labels set
        // in the constructor.
        m_modelo->appendRow({numero, celda(Estadisticas::nombreMostrado(f.locacion)),
                             celda(Estadisticas::nombreIntExt(f.intExt), &secundario),
                             celda(Estadisticas::nombreMomento(f.momento), &secundario), pagina});
    }
    m_escenas->ponerValor(QString::number(filas.size()));
    m_paginas->ponerValor(paginas(octavos));
    m_sets->ponerValor(QString::number(sets.size()));
    m_tabla->setFixedHeight(std::min<int>(int(filas.size()) * altoFila + altoCabecera, altoMaximo));
}
