// How the home's column is drawn: the section header and what lies under it.
#include "Inicio.h"

#include "almacen/Biblioteca.h"
#include "inicio/BloqueBienvenida.h"
#include "inicio/CabeceraSeccion.h"
#include "inicio/Cuadricula.h"
#include "inicio/LetraInicio.h"
#include "inicio/ListaGuiones.h"
#include "inicio/Plural.h"
#include "inicio/SinSesion.h"
#include "inicio/Vacio.h"
#include "inicio/VistaPapelera.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "servicio/Cuenta.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Both trashes share one text, and a case not listed here gives an empty subtitle.
QString subtitulo(SeccionInicio seccion)
{
    switch (seccion.caso()) {
    case SeccionInicio::todos:
        return Inicio::tr("Tus guiones de Tavorline y de este equipo.");
    case SeccionInicio::recientes:
        return Inicio::tr("Los últimos que abriste, de Tavorline y de este equipo.");
    case SeccionInicio::fijados:
        return Inicio::tr("Los que marcaste con la estrella.");
    case SeccionInicio::webMios:
        return Inicio::tr("Tus guiones en Tavorline. Abre uno para escribir.");
    case SeccionInicio::webCompartidos:
        return Inicio::tr("Los guiones que otras personas compartieron contigo.");
    case SeccionInicio::macGuiones:
        return Inicio::tr("Los que todavía no subes a Tavorline: archivos .guion en la carpeta "
                          "de este equipo.");
    case SeccionInicio::webPapelera:
    case SeccionInicio::macPapelera:
        return Inicio::tr("Se borran para siempre a los 30 días. Puedes restaurarlos antes.");
    }
    return {};
}

QWidget *vacioDe(SeccionInicio seccion)
{
    switch (seccion.caso()) {
    case SeccionInicio::recientes:
        return new Vacio(Inicio::tr("Aquí aparecerán los últimos guiones que abras"),
                         Inicio::tr("Abre un guion y lo tendrás a la mano."), u"clock"_s);
    case SeccionInicio::fijados:
        return new Vacio(Inicio::tr("Aquí aparecerán los guiones que fijes"),
                         Inicio::tr("Marca un guion con la estrella para tenerlo siempre arriba."),
                         u"star"_s);
    case SeccionInicio::webCompartidos:
        return new Vacio(Inicio::tr("Aquí aparecerán los guiones que te compartan"),
                         Inicio::tr("Cuando alguien te invite a su guion en Tavorline, lo verás "
                                    "en esta sección."),
                         u"person.2"_s);
    default:
        return new Vacio(Inicio::tr("Empieza tu primer guion"),
                         Inicio::tr("Crea uno con «Nuevo guion» o abre un archivo desde "
                                    "Archivo › Abrir."),
                         u"movieclapper"_s);
    }
}

// Keeps a grid as tall as its cells, so that the home's column does the scrolling and the grid has
// no scroll bar of its own. It is a child of the grid it watches and goes away with it.
class AltoDeCuadricula : public QObject
{
public:
    explicit AltoDeCuadricula(Cuadricula *cuadricula)
        : QObject(cuadricula)
        , m_cuadricula(cuadricula)
    {
        cuadricula->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        cuadricula->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        // The filter sees the resize before the grid does, so the measuring waits for the next
        // turn of the event loop, when the cells match the new width. With the grid as context,
        // the call is dropped if a redraw deletes the grid first.
        if (evento->type() == QEvent::Resize)
            QTimer::singleShot(0, m_cuadricula, [c = m_cuadricula] {
                // An empty grid has no last cell to measure: the index below would be -1.
                if (c->cantidad() == 0)
                    return;
                // The last cell is taken as the lowest: a bottom edge at 612.3 gives 613, plus 4,
                // a height of 617.
                const int alto = int(std::ceil(c->celda(int(c->cantidad()) - 1).bottom())) + 4;
                // Setting the height causes another resize and so another pass here; the
                // comparison is what ends the cycle.
                if (c->height() != alto)
                    c->setFixedHeight(alto);
            });
        return false;
    }

private:
    Cuadricula *m_cuadricula;
};

} // namespace

QWidget *Inicio::cabeceraDeSeccion() const
{
    auto *cabecera = new QWidget;
    cabecera->setObjectName(u"cabeceraSeccion"_s);
    auto *lineas = new QVBoxLayout(cabecera);
    lineas->setContentsMargins(0, 0, 0, 26);
    lineas->setSpacing(6);
    auto *primera = new QHBoxLayout;
    primera->setSpacing(10);
    // A chosen folder gives the header its own name, without the path: "Series/Piloto" shows as
    // "Piloto".
    const bool conCarpeta = m_seccion == SeccionInicio::macGuiones && !m_carpetaMac.isEmpty();
    auto *titulo = new QLabel(conCarpeta ? m_carpetaMac.section(u'/', -1) : m_seccion.titulo());
    titulo->setObjectName(u"titulo"_s);
    titulo->setFont(letraInicio(32, QFont::DemiBold, true));
    primera->addWidget(titulo, 0, Qt::AlignBottom);
    QString simbolo;
    if (esNube(m_seccion))
        simbolo = u"cloud"_s;
    else if (m_seccion == SeccionInicio::macGuiones || m_seccion == SeccionInicio::macPapelera)
        simbolo = u"laptopcomputer"_s;
    if (!simbolo.isEmpty()) {
        auto *icono = new QLabel;
        icono->setObjectName(u"simbolo"_s);
        icono->setProperty("simbolo", simbolo);
        icono->setPixmap(
            Iconos::icono(simbolo, palette().color(QPalette::PlaceholderText)).pixmap(20, 20));
        primera->addWidget(icono, 0, Qt::AlignBottom);
    }
    primera->addStretch();
    // The count follows the search, as the scripts under the header do, while the sidebar counts
    // without it. The trashes show none.
    if (!m_seccion.esPapelera()) {
        auto *cuenta = new QLabel(Plural::guiones(deLaSeccion(m_seccion, true).size()));
        cuenta->setObjectName(u"cuenta"_s);
        cuenta->setFont(letraInicio(12.5));
        cuenta->setForegroundRole(QPalette::PlaceholderText);
        primera->addWidget(cuenta, 0, Qt::AlignBottom);
    }
    lineas->addLayout(primera);
    auto *segunda = new QLabel(subtitulo(m_seccion));
    segunda->setObjectName(u"subtitulo"_s);
    segunda->setFont(letraInicio(13.5));
    segunda->setForegroundRole(QPalette::PlaceholderText);
    segunda->setWordWrap(true);
    lineas->addWidget(segunda);
    return cabecera;
}

// Builds a whole new column from the current state and then swaps it for the old one. Nothing is
// updated in place, so whatever the old widgets held is lost, except for the trash view, which
// cuerpo carries over.
void Inicio::redibujarDetalle()
{
    auto *columna = new QWidget;
    columna->setObjectName(u"columna"_s);
    columna->setMaximumWidth(1240);
    auto *pila = new QVBoxLayout(columna);
    pila->setContentsMargins(40, 30, 40, 40);
    pila->setSpacing(0);

    const bool conSaludo = m_seccion == SeccionInicio::todos && m_busqueda.isEmpty();
    if (conSaludo) {
        pila->addWidget(new BloqueBienvenida(Biblioteca::shared(), proyectoDe(),
                                             Escritorio::actual().ahora(), m_detalle));
        pila->addWidget(
            new CabeceraSeccion(tr("Todos tus guiones"),
                                Plural::guiones(deLaSeccion(SeccionInicio::todos, false).size())));
    } else {
        pila->addWidget(cabeceraDeSeccion());
    }
    auto iniciar = [] {
        Cuenta::shared().iniciarEnNavegador();
    };
    const bool conSesion = Cuenta::shared().token().has_value();
    if (conSaludo && !conSesion) {
        pila->addWidget(new SinSesion(iniciar));
        pila->addSpacing(24);
    }
    if (esNube(m_seccion) && !conSesion)
        pila->addWidget(new SinSesion(iniciar));
    else
        cuerpo(pila);
    pila->addStretch();

    // This is the row the constructor put in the scroll area; replacing the widget within it keeps
    // the column's place and stretch.
    auto *centrado = qobject_cast<QHBoxLayout *>(m_detalle->widget()->layout());
    // The layout hands back the item that held the old column; it is ours to delete.
    delete centrado->replaceWidget(m_columna, columna);
    // Has to come after cuerpo, which has by then moved a trash view in use to the new column. One
    // that is not in use dies here with the old column, and its QPointer becomes null. The
    // deletion is immediate, so a widget inside the column must ask for its redraw through
    // programarRedibujo, not directly.
    delete m_columna;
    m_columna = columna;
}

// The order of the checks decides what shows: trash, first load, nothing to list, then list or
// grid. Whatever is chosen is added to the layout, which takes it into the column, and is also
// returned.
QWidget *Inicio::cuerpo(QVBoxLayout *pila)
{
    const Biblioteca &biblioteca = Biblioteca::shared();
    if (m_seccion.esPapelera()) {
        // One view for both trashes, kept from one drawing of the column to the next: it asks
        // for its trash when it first shows and when it switches trash, not on every redraw.
        const bool web = m_seccion == SeccionInicio::webPapelera;
        if (m_papelera)
            m_papelera->setWeb(web);
        else
            m_papelera = new VistaPapelera(Biblioteca::shared(), web);
        pila->addWidget(m_papelera);
        return m_papelera;
    }
    // Only the first load shows the bar; later reloads leave the scripts in view. If nothing is
    // loaded and no load is running, the section is drawn with what the library has.
    if (!biblioteca.cargado() && biblioteca.cargando()) {
        auto *espera = new QWidget;
        espera->setObjectName(u"cargando"_s);
        auto *margen = new QVBoxLayout(espera);
        margen->setContentsMargins(60, 60, 60, 60);
        auto *barra = new QProgressBar;
        // An empty range makes the bar a busy indicator, with no percentage.
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        margen->addWidget(barra);
        pila->addWidget(espera);
        return espera;
    }
    const QList<GuionResumen> guiones = deLaSeccion(m_seccion, true);
    if (guiones.isEmpty()) {
        // A search without matches gets its own message, since the section itself may well have
        // scripts.
        QWidget *vacio = m_busqueda.isEmpty()
            ? vacioDe(m_seccion)
            : new Vacio(tr("Ningún guion coincide con la búsqueda."), std::nullopt,
                        u"magnifyingglass"_s);
        pila->addWidget(vacio);
        return vacio;
    }
    if (m_comoLista) {
        auto *lista = new ListaGuiones;
        lista->setGuiones(guiones, proyectoDe());
        pila->addWidget(lista);
        return lista;
    }
    auto *cuadricula = new Cuadricula;
    cuadricula->setGuiones(guiones, proyectoDe(), esGeneral(m_seccion));
    // Not kept in a variable because the grid owns it. It is installed before the grid enters the
    // layout, so it sees the first size the grid is given there.
    new AltoDeCuadricula(cuadricula);
    pila->addWidget(cuadricula);
    return cuadricula;
}
