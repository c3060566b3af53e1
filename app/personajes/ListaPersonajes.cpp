/*
 * Shows the characters as a searchable list and keeps a picture loader for each. A refresh refills
 * the model from the shared EstadoPersonajes, and the delegate paints rows from the model's roles
 * alone. Typing changes the shared search and emits its signal, and a click emits the chosen name;
 * the new filter or selection appears once mostrar() runs again. A photo reaches its row in two
 * ways: copied during a refresh if already loaded, or filled in when its loader reports it.
 */
#include "ListaPersonajes.h"

#include "AvatarPersonaje.h"
#include "EstadoPersonajes.h"
#include "inicio/Plural.h"
#include "servicio/Cuenta.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Starts above Qt::UserRole to stay clear of the roles Qt itself uses.
enum Rol {
    rolNombre = Qt::UserRole + 1,
    rolDetalle,
    rolIniciales,
    rolElegido,
    rolEnReparto,
    rolFoto,
};

// Shared by the row height, the painted circle and the hidden pictures, which must agree.
constexpr int diametro = 30;

// One row: the round picture (the photo, else the initials), the name, and under it the scene count
// and the share of the dialogue; the selected row on a rounded orange wash.
class DelegadoPersonaje : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &) const override
    {
        // 30 + 10 + 2 = 42: painting takes one pixel off the top and bottom, and the circle then
        // has 5 above and below it.
        return {opcion.rect.width(), diametro + 10 + 2};
    }

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
               const QModelIndex &indice) const override
    {
        // The view reuses this painter for other rows, so the font, pen and hints set here are
        // undone at the end.
        pintor->save();
        pintor->setRenderHint(QPainter::Antialiasing);
        const QRectF fila = QRectF(opcion.rect).adjusted(0, 1, 0, -1);
        if (indice.data(rolElegido).toBool()) {
            QColor naranja(255, 149, 0);
            naranja.setAlphaF(0.12);
            QPainterPath fondo;
            fondo.addRoundedRect(fila, 8, 8);
            pintor->fillPath(fondo, naranja);
        }
        const QRectF circulo(fila.left() + 8, fila.center().y() - diametro / 2.0, diametro,
                             diametro);
        QColor iniciales = opcion.palette.color(QPalette::Text);
        iniciales.setAlphaF(0.55);
        AvatarPersonaje::dibujar(*pintor, circulo, indice.data(rolIniciales).toString(),
                                 indice.data(rolFoto).value<QImage>(), opcion.font, iniciales);

        // With a row from 0 to 300 the circle spans 8 to 38, so the text starts at 46 and is 300 -
        // 8 - 38 - 8 = 246 wide, ending 8 before the edge.
        const QRectF textos(circulo.right() + 8, fila.top() + 5,
                            fila.right() - 8 - circulo.right() - 8, fila.height() - 10);
        QFont nombre = opcion.font;
        nombre.setWeight(QFont::Medium);
        pintor->setFont(nombre);
        // Measured with the heavier font the name is drawn in, otherwise the cut could fall in the
        // wrong place.
        const QFontMetricsF medidas(nombre);
        pintor->drawText(
            textos, Qt::AlignLeft | Qt::AlignTop,
            medidas.elidedText(indice.data(rolNombre).toString(), Qt::ElideRight, textos.width()));
        QFont pie = opcion.font;
        pie.setPointSizeF(pie.pointSizeF() * 0.85);
        pintor->setFont(pie);
        QColor gris = opcion.palette.color(QPalette::Text);
        gris.setAlphaF(0.55);
        pintor->setPen(gris);
        pintor->drawText(textos, Qt::AlignLeft | Qt::AlignBottom,
                         indice.data(rolDetalle).toString());
        pintor->restore();
    }
};

} // namespace

ListaPersonajes::ListaPersonajes(EstadoPersonajes &e, std::function<QList<QJsonObject>()> catalogo,
                                 QWidget *padre)
    : QWidget(padre)
    , m_e(e)
    , m_catalogo(std::move(catalogo))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("buscarPersonaje"));
    m_buscar->setPlaceholderText(tr("Buscar personaje"));
    auto *margenBuscar = new QVBoxLayout;
    margenBuscar->setContentsMargins(8, 8, 8, 0);
    margenBuscar->addWidget(m_buscar);
    columna->addLayout(margenBuscar);
    // textEdited fires for the user's typing but not for setText(), so the refresh can write to
    // the box without setting off another change.
    connect(m_buscar, &QLineEdit::textEdited, this, [this](const QString &texto) {
        m_e.busqueda = texto;
        Q_EMIT m_e.cambiado();
    });

    m_vacia = new QLabel(tr("Todavía no hay personajes: aparecen en cuanto alguien habla en el "
                            "guion o se agregan a Reparto."),
                         this);
    m_vacia->setObjectName(QStringLiteral("sinPersonajes"));
    m_vacia->setWordWrap(true);
    m_vacia->setContentsMargins(10, 10, 10, 10);
    m_vacia->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(m_vacia);

    m_modelo = new QStandardItemModel(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("listaPersonajes"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoPersonaje(m_lista));
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The marked row comes from the shared state through rolElegido, not from the view's own
    // selection; clicks are still reported.
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSpacing(1);
    // Lets the view measure one row for all, which holds because the delegate's height is
    // constant.
    m_lista->setUniformItemSizes(true);
    columna->addWidget(m_lista, 1);
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &indice) {
        // The name is sent rather than the row number, which depends on the current filter.
        Q_EMIT elegido(indice.data(rolNombre).toString());
    });
}

// Compares names in upper case on both sides, so "Ana" finds "ANA". Entries outside the "Reparto"
// category are skipped, and the first match wins.
std::optional<QJsonObject> ListaPersonajes::entradaReparto(const QList<QJsonObject> &catalogo,
                                                           const QString &nombre)
{
    const QString buscado = nombre.toUpper();
    for (const QJsonObject &entrada : catalogo) {
        if (!entrada.value(u"categoria").isString()
            || entrada.value(u"categoria").toString() != u"Reparto")
            continue;
        if (entrada.value(u"nombre").toString().toUpper() == buscado)
            return entrada;
    }
    return std::nullopt;
}

void ListaPersonajes::mostrar()
{
    // Counts the whole list, not the filtered one, so a search that leaves few rows does not hide
    // its own box.
    m_buscar->setVisible(m_e.lista.size() >= 9);
    // Setting the text moves the cursor to the end, so it is left alone while it already matches
    // what the user is typing.
    if (m_buscar->text() != m_e.busqueda)
        m_buscar->setText(m_e.busqueda);
    m_vacia->setVisible(m_e.lista.isEmpty());

    const QList<QJsonObject> catalogo = m_catalogo ? m_catalogo() : QList<QJsonObject>();
    const QList<Personaje> filtrada = m_e.filtrada();
    // Runs before the rows are built, because each row copies the image its picture already holds.
    prepararFotos(catalogo);
    m_modelo->clear();
    for (const Personaje &p : filtrada) {
        auto *fila = new QStandardItem;
        fila->setData(p.nombre, rolNombre);
        fila->setData(p.nombre, Qt::DisplayRole);
        const QString detalle = Plural::escenas(p.escenasIds.size()) + QStringLiteral(" · ")
            + QString::number(p.porcentaje) + u'%';
        fila->setData(detalle, rolDetalle);
        fila->setData(Personaje::iniciales(p.nombre), rolIniciales);
        fila->setData(m_e.sel == p.nombre, rolElegido);
        fila->setData(entradaReparto(catalogo, p.nombre).has_value(), rolEnReparto);
        if (const AvatarPersonaje *avatar = m_avatares.value(p.nombre))
            fila->setData(avatar->imagen(), rolFoto);
        m_modelo->appendRow(fila);
    }
}

void ListaPersonajes::prepararFotos(const QList<QJsonObject> &catalogo)
{
    // One hidden picture per character loads its photo; rows are rebuilt often, the pictures
    // are kept, so a photo is fetched again only when its keys change.
    QSet<QString> presentes;
    const Cuenta &cuenta = Cuenta::shared();
    // Goes through the whole list rather than the filtered one, so a search does not throw away
    // loaded pictures.
    for (const Personaje &p : m_e.lista) {
        presentes.insert(p.nombre);
        const std::optional<QJsonObject> entrada = entradaReparto(catalogo, p.nombre);
        AvatarPersonaje *avatar = m_avatares.value(p.nombre);
        // The web address is passed only at construction, so a different one needs a new picture;
        // a changed catalogue entry is handed to the existing one below.
        if (avatar && m_fotosWeb.value(p.nombre) != p.fotoUrl) {
            delete avatar;
            avatar = nullptr;
        }
        if (!avatar) {
            avatar = new AvatarPersonaje(p.nombre, p.fotoUrl, diametro, entrada, cuenta.cliente(),
                                         this);
            avatar->hide();
            // Connected before preparar() so that a load finishing inside that call is not missed.
            // The captured pointer stays valid because the connection ends when the picture is
            // deleted.
            connect(avatar, &AvatarPersonaje::cargada, this,
                    [this, avatar, nombre = p.nombre] { fotoCargada(nombre, avatar->imagen()); });
            // After a replacement this also overwrites the deleted pointer still stored under the
            // same name.
            m_avatares.insert(p.nombre, avatar);
            m_fotosWeb.insert(p.nombre, p.fotoUrl);
        } else {
            avatar->setEntrada(entrada);
        }
        avatar->preparar();
    }
    // Drops the pictures of characters no longer in the list. The iterator moves on by hand, since
    // erase() already returns the next one.
    for (auto it = m_avatares.begin(); it != m_avatares.end();) {
        if (presentes.contains(it.key())) {
            ++it;
            continue;
        }
        // The key is read before erase(), which invalidates it.
        m_fotosWeb.remove(it.key());
        delete it.value();
        it = m_avatares.erase(it);
    }
}

void ListaPersonajes::fotoCargada(const QString &nombre, const QImage &imagen)
{
    // Looks the row up by name, as rows may have been rebuilt or filtered out since the load
    // began. Without a match nothing is lost: the picture keeps the image for the next refresh.
    for (int i = 0; i < m_modelo->rowCount(); ++i) {
        QStandardItem *fila = m_modelo->item(i);
        if (fila->data(rolNombre).toString() == nombre)
            fila->setData(imagen, rolFoto);
    }
}
