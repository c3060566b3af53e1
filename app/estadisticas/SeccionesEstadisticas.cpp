/*
 * Shows the statistics as a side list of sections next to a stack of pages. List rows and stack
 * pages both follow the order of `todas`, and that shared index is all that links them.
 * `construir` rebuilds every page from the stored JSON, at the start and whenever `ponerDatos`
 * brings new data. Clicks in the list and calls from code both end in `elegir`, which aligns list,
 * page and current section and signals a real change.
 */
#include "estadisticas/SeccionesEstadisticas.h"

#include "estadisticas/FiltrosEstadisticas.h"
#include "estadisticas/TablaPersonajesEstadisticas.h"
#include "plataforma/Iconos.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

SeccionesEstadisticas::SeccionesEstadisticas(const QJsonObject &datos, IrA irA, Seccion inicial,
                                             Interacciones interacciones, QWidget *padre)
    : QWidget(padre)
    , m_datos(datos)
    , m_irA(std::move(irA))
    , m_interacciones(std::move(interacciones))
    , m_seccion(inicial)
    , m_lista(new QListWidget(this))
    , m_pila(new QStackedWidget(this))
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);

    m_lista->setObjectName(QStringLiteral("barraLateral"));
    m_lista->setFixedWidth(190);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setIconSize(QSize(16, 16));
    for (Seccion s : todas()) {
        auto *item = new QListWidgetItem(Iconos::icono(simbolo(s), m_lista), titulo(s), m_lista);
        item->setData(Qt::UserRole, valor(s));
        item->setSizeHint(QSize(0, 28));
    }
    fila->addWidget(m_lista);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::VLine);
    divisor->setFrameShadow(QFrame::Plain);
    divisor->setFixedWidth(1);
    fila->addWidget(divisor);
    fila->addWidget(m_pila, 1);

    construir();
    // Done before connecting the signal, so showing the initial section does not count as a
    // change.
    m_lista->setCurrentRow(int(todas().indexOf(m_seccion)));
    connect(m_lista, &QListWidget::itemSelectionChanged, this, [this] {
        // An emptied selection goes back to the first tab.
        if (m_lista->selectedItems().isEmpty()) {
            // Selecting the row fires this signal again, and that second run, with a selection,
            // calls `elegir`.
            m_lista->setCurrentRow(0);
            return;
        }
        const int fila = m_lista->row(m_lista->selectedItems().first());
        elegir(todas().at(fila));
    });
}

QList<SeccionesEstadisticas::Seccion> SeccionesEstadisticas::todas()
{
    // This order fixes the rows, the pages and which tab is first. A new section needs an entry
    // here and a case in each switch below.
    return {Seccion::resumen,       Seccion::personajes, Seccion::escenas, Seccion::sets,
            Seccion::interacciones, Seccion::hallazgos,  Seccion::filtros};
}

// Untranslated identifiers, unlike `titulo`: they are stored in the list items and name the pages.
QString SeccionesEstadisticas::valor(Seccion seccion)
{
    switch (seccion) {
    case Seccion::resumen:
        return QStringLiteral("resumen");
    case Seccion::personajes:
        return QStringLiteral("personajes");
    case Seccion::escenas:
        return QStringLiteral("escenas");
    case Seccion::sets:
        return QStringLiteral("sets");
    case Seccion::interacciones:
        return QStringLiteral("interacciones");
    case Seccion::hallazgos:
        return QStringLiteral("hallazgos");
    case Seccion::filtros:
        return QStringLiteral("filtros");
    }
    return {};
}

QString SeccionesEstadisticas::titulo(Seccion seccion)
{
    switch (seccion) {
    case Seccion::resumen:
        return tr("Resumen");
    case Seccion::personajes:
        return tr("Personajes");
    case Seccion::escenas:
        return tr("Escenas");
    case Seccion::sets:
        return tr("Sets");
    case Seccion::interacciones:
        return tr("Interacciones");
    case Seccion::hallazgos:
        return tr("Hallazgos");
    case Seccion::filtros:
        return tr("Filtros");
    }
    return {};
}

QString SeccionesEstadisticas::simbolo(Seccion seccion)
{
    switch (seccion) {
    case Seccion::resumen:
        return QStringLiteral("square.grid.2x2");
    case Seccion::personajes:
        return QStringLiteral("person.2");
    case Seccion::escenas:
        return QStringLiteral("film");
    case Seccion::sets:
        return QStringLiteral("mappin.and.ellipse");
    case Seccion::interacciones:
        return QStringLiteral("point.3.connected.trianglepath.dotted");
    case Seccion::hallazgos:
        return QStringLiteral("lightbulb");
    case Seccion::filtros:
        return QStringLiteral("line.3.horizontal.decrease.circle");
    }
    return {};
}

// Every page is replaced, so scroll positions and other state held in them are lost; the current
// section is kept.
void SeccionesEstadisticas::ponerDatos(const QJsonObject &datos)
{
    m_datos = datos;
    construir();
}

void SeccionesEstadisticas::elegir(Seccion seccion)
{
    const int indice = int(todas().indexOf(seccion));
    // Changing the row runs the selection slot, which calls `elegir` again for the same section.
    // That inner call switches the page and emits; this one then finds `m_seccion` already updated
    // and returns, so the signal goes out once. The comparison stops the inner call from setting
    // the row again.
    if (m_lista->currentRow() != indice)
        m_lista->setCurrentRow(indice);
    m_pila->setCurrentIndex(indice);
    if (m_seccion == seccion)
        return;
    m_seccion = seccion;
    Q_EMIT seccionCambiada(seccion);
}

QWidget *SeccionesEstadisticas::pagina(Seccion seccion) const
{
    // The pointer is good only until the next `construir`, which discards the pages.
    return m_pila->widget(int(todas().indexOf(seccion)));
}

void SeccionesEstadisticas::construir()
{
    // This object ends with the function, so a page must copy what it needs later rather than keep
    // a reference.
    const Estadisticas e(m_datos);
    while (m_pila->count() > 0) {
        QWidget *vieja = m_pila->widget(0);
        // Taking a page out of the stack does not delete it. Deferring the deletion lets a rebuild
        // triggered from within a page finish before that page goes.
        m_pila->removeWidget(vieja);
        vieja->deleteLater();
    }
    for (Seccion s : todas()) {
        QWidget *hecho = contenido(s, e);
        // The graph page gets no scroll area or trailing stretch, so it can fill the available
        // height.
        if (s == Seccion::interacciones) {
            auto *marco = new QWidget;
            marco->setObjectName(valor(s));
            auto *capa = new QVBoxLayout(marco);
            capa->setContentsMargins(20, 20, 20, 20);
            capa->addWidget(hecho);
            m_pila->addWidget(marco);
            continue;
        }
        auto *interior = new QWidget;
        auto *capa = new QVBoxLayout(interior);
        capa->setContentsMargins(24, 24, 24, 24);
        capa->addWidget(hecho);
        // The stretch takes the spare height and keeps short content at the top.
        capa->addStretch(1);
        auto *desplazable = new QScrollArea;
        desplazable->setObjectName(valor(s));
        desplazable->setWidgetResizable(true);
        desplazable->setFrameShape(QFrame::NoFrame);
        desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        desplazable->setWidget(interior);
        m_pila->addWidget(desplazable);
    }
    // Emptying and refilling the stack loses its current index, so the section shown before is
    // selected again.
    m_pila->setCurrentIndex(int(todas().indexOf(m_seccion)));
}

// Widgets are created without a parent here; the layouts in `construir` adopt them.
QWidget *SeccionesEstadisticas::contenido(Seccion seccion, const Estadisticas &e)
{
    switch (seccion) {
    case Seccion::resumen:
        return resumen(e);
    case Seccion::personajes:
        return new TablaPersonajesEstadisticas(e);
    case Seccion::escenas:
        return escenas(e);
    case Seccion::sets:
        return sets(e);
    case Seccion::interacciones:
        // Without a callback, this case leaves the switch and ends in the notice below; the other
        // sections return their own widget.
        if (m_interacciones)
            return m_interacciones(e, nullptr);
        break;
    case Seccion::hallazgos:
        return hallazgos(e);
    case Seccion::filtros:
        return new FiltrosEstadisticas(e, m_irA);
    }
    auto *aviso
        = new QLabel(tr("El grafo de interacciones no forma parte de esta versión todavía."));
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setWordWrap(true);
    aviso->setObjectName(QStringLiteral("sinGrafo"));
    return aviso;
}
