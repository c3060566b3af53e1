/*
 * Shows the home's sidebar as a two-column tree that mostrar rebuilds whole, titles in the first
 * column and badges in the second. What a row stands for is kept in the roles of its first column,
 * so lookups from either column go there first. Choosing a row passes through alElegir to
 * destinoElegido, and folding a group ends in grupoAlternado; m_construyendo silences both during
 * a rebuild. Drags are resolved to a folder row and then put to the model, which asks the
 * functions given to setSoltar and refuses every drop until they are set.
 */
#include "BarraInicio.h"

#include "plataforma/Iconos.h"

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// The sidebar's rows. "Guiones" and the folders take dropped text: each line is one text, as a
// drag of several scripts carries them.
class ModeloBarra : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    BarraInicio::Soltar admite;
    BarraInicio::Soltar soltar;

    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    Qt::DropActions supportedDropActions() const override
    {
        return Qt::CopyAction | Qt::MoveAction;
    }

    bool canDropMimeData(const QMimeData *datos, Qt::DropAction, int, int,
                         const QModelIndex &padre) const override
    {
        // The action and the position are ignored: only the row and the texts decide. A row
        // without a folder, such as a group or the trash, refuses.
        const std::optional<QString> carpeta = carpetaDe(padre);
        return carpeta && datos && datos->hasText() && admite && admite(textos(*datos), *carpeta);
    }

    bool dropMimeData(const QMimeData *datos, Qt::DropAction accion, int fila, int columna,
                      const QModelIndex &padre) override
    {
        // Asks admite again at the moment of the drop. Its success also guarantees that the row
        // has a folder, which the dereference below relies on.
        if (!canDropMimeData(datos, accion, fila, columna, padre) || !soltar)
            return false;
        return soltar(textos(*datos), *carpetaDe(padre));
    }

private:
    static std::optional<QString> carpetaDe(const QModelIndex &indice)
    {
        const QVariant carpeta = indice.siblingAtColumn(0).data(BarraInicio::rolCarpeta);
        // The root folder's path is an empty string, so "no folder" has to be told apart by the
        // missing role and not by an empty text.
        if (!carpeta.isValid())
            return std::nullopt;
        return carpeta.toString();
    }

    static QStringList textos(const QMimeData &datos)
    {
        // Skipping empty parts does not catch blank lines ending in "\r\n": "a\r\n\r\nb" splits
        // into "a\r", "\r" and "b", the loop leaves "a", "" and "b", and the last removal leaves
        // "a" and "b".
        QStringList lineas = datos.text().split(u'\n', Qt::SkipEmptyParts);
        for (QString &linea : lineas) {
            if (linea.endsWith(u'\r'))
                linea.chop(1);
        }
        lineas.removeAll(QString());
        return lineas;
    }
};

QString ultimaParte(const QString &ruta)
{
    return ruta.section(u'/', -1);
}

void agregarCarpetas(QStandardItem *padre, const QList<GuardadoLocal::Carpeta> &carpetas)
{
    for (const GuardadoLocal::Carpeta &carpeta : carpetas) {
        auto *fila = new QStandardItem(Iconos::icono(u"folder"_s, Marca::ambar()),
                                       ultimaParte(carpeta.id));
        // The row shows only the last part of the path, but the role keeps all of it: "a/b" is
        // shown as "b" and still reported as "a/b".
        fila->setData(carpeta.id, BarraInicio::rolCarpeta);
        fila->setEditable(false);
        auto *vacia = new QStandardItem;
        vacia->setEditable(false);
        padre->appendRow({fila, vacia});
        if (carpeta.hijas)
            agregarCarpetas(fila, *carpeta.hijas);
    }
}

QStandardItem *grupo(const QString &titulo, const QString &clave)
{
    auto *fila = new QStandardItem(titulo);
    // Signals carry this key and not the title, so translating the title does not affect whoever
    // receives them.
    fila->setData(clave, BarraInicio::rolGrupo);
    fila->setSelectable(false);
    fila->setEditable(false);
    QFont letra = fila->font();
    letra.setBold(true);
    fila->setFont(letra);
    return fila;
}

} // namespace

BarraInicio::BarraInicio(QWidget *parent)
    : QTreeView(parent)
    , m_modelo(new ModeloBarra(this))
{
    setObjectName(u"barraInicio"_s);
    // The view gets its selection model from this call, so the connection to selectionModel() must
    // come after it.
    setModel(m_modelo);
    setHeaderHidden(true);
    setIndentation(12);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Selecting a row must not unfold a group the user folded: scrolling to it would.
    setAutoScroll(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &punto) {
        const QModelIndex fila = filaDeCarpeta(punto);
        // The point is in viewport coordinates, hence the mapping through the viewport. Rows
        // without a folder offer no menu.
        if (fila.isValid())
            Q_EMIT menuPedido(fila.data(rolCarpeta).toString(), viewport()->mapToGlobal(punto));
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &BarraInicio::alElegir);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &indice) {
        // Folder rows carry no group key, so folding them is not reported; nor is the expansion
        // that mostrar itself does.
        if (!m_construyendo && indice.data(rolGrupo).isValid())
            Q_EMIT grupoAlternado(indice.data(rolGrupo).toString(), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &indice) {
        if (!m_construyendo && indice.data(rolGrupo).isValid())
            Q_EMIT grupoAlternado(indice.data(rolGrupo).toString(), false);
    });
}

// Makes a section's two cells and leaves them in `fila`, replacing its contents. The caller must
// append them to the model, which then owns them; the returned title is where child rows can be
// hung.
QStandardItem *BarraInicio::seccion(SeccionInicio seccion, const QString &simbolo,
                                    const QHash<SeccionInicio, qsizetype> &cuentas,
                                    QList<QStandardItem *> &fila)
{
    auto *titulo = new QStandardItem(Iconos::icono(simbolo, Marca::ambar()), seccion.titulo());
    titulo->setData(seccion.crudo(), rolSeccion);
    titulo->setEditable(false);
    const qsizetype cuenta = cuentas.value(seccion, 0);
    auto *insignia = new QStandardItem(cuenta > 0 ? QString::number(cuenta) : QString());
    insignia->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    insignia->setForeground(palette().brush(QPalette::PlaceholderText));
    insignia->setEditable(false);
    fila = {titulo, insignia};
    return titulo;
}

void BarraInicio::mostrar(const Estado &estado)
{
    m_construyendo = true;
    // This deletes every item and drops the columns too, so the column count is set again and no
    // item pointer may be kept from one call to the next.
    m_modelo->clear();
    m_modelo->setColumnCount(2);
    QList<QStandardItem *> fila;
    auto raiz = [&](SeccionInicio s, const QString &simbolo) {
        seccion(s, simbolo, estado.cuentas, fila);
        m_modelo->appendRow(fila);
    };
    raiz(SeccionInicio::todos, u"tray.full"_s);
    raiz(SeccionInicio::recientes, u"clock"_s);
    raiz(SeccionInicio::fijados, u"star"_s);

    QStandardItem *tavorline = grupo(tr("Tavorline"), u"tavorline"_s);
    m_modelo->appendRow({tavorline, new QStandardItem});
    auto hija = [&](QStandardItem *padre, SeccionInicio s, const QString &simbolo) {
        QStandardItem *titulo = seccion(s, simbolo, estado.cuentas, fila);
        padre->appendRow(fila);
        return titulo;
    };
    hija(tavorline, SeccionInicio::webMios, u"doc.text"_s);
    hija(tavorline, SeccionInicio::webCompartidos, u"person.2"_s);
    hija(tavorline, SeccionInicio::webPapelera, u"trash"_s);

    QStandardItem *mac = grupo(tr("Sólo en este equipo"), u"mac"_s);
    m_modelo->appendRow({mac, new QStandardItem});
    QStandardItem *guiones = hija(mac, SeccionInicio::macGuiones, u"doc.text"_s);
    // With the root's empty path, "Guiones" becomes a folder row as well as a section, and so
    // takes drops and offers the menu.
    guiones->setData(QString(), rolCarpeta);
    agregarCarpetas(guiones, estado.carpetas);
    hija(mac, SeccionInicio::macPapelera, u"trash"_s);

    setColumnWidth(0, 160);
    header()->setStretchLastSection(true);
    setExpanded(tavorline->index(), estado.tavorlineAbierto);
    setExpanded(mac->index(), estado.macAbierto);
    setExpanded(guiones->index(), true);
    // Folders folded by the user open again at every rebuild, since only the state of the two
    // groups comes in `estado`.
    for (int i = 0; i < guiones->rowCount(); ++i)
        expandRecursively(guiones->child(i)->index());
    // Modes for single columns need those columns to exist, so they are set here and not in the
    // constructor. The titles take the width that the badges leave.
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);

    // Done while m_construyendo is still set, so restoring the selection does not come back as a
    // choice by the user. A destination without a row leaves nothing current.
    setCurrentIndex(indice(estado.destino));
    m_construyendo = false;
}

QModelIndex BarraInicio::indice(const DestinoBarra &destino) const
{
    // One hit is enough for a section, but a folder search asks for all of them because the loop
    // may have to pass over "Guiones".
    const QModelIndexList encontrados = destino.tipo == DestinoBarra::Tipo::seccion
        ? m_modelo->match(m_modelo->index(0, 0), rolSeccion, destino.seccion.crudo(), 1,
                          Qt::MatchExactly | Qt::MatchRecursive)
        : m_modelo->match(m_modelo->index(0, 0), rolCarpeta, destino.carpeta, -1,
                          Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex &encontrado : encontrados) {
        // "Guiones" carries the root's empty path too; a folder is never a section.
        if (destino.tipo == DestinoBarra::Tipo::carpeta && encontrado.data(rolSeccion).isValid())
            continue;
        return encontrado;
    }
    return {};
}

void BarraInicio::setSoltar(Soltar admite, Soltar soltar)
{
    // The cast holds because the constructor puts a ModeloBarra in m_modelo.
    auto *modelo = static_cast<ModeloBarra *>(m_modelo);
    modelo->admite = std::move(admite);
    modelo->soltar = std::move(soltar);
}

QModelIndex BarraInicio::filaDeCarpeta(const QPoint &punto) const
{
    // A point over the badge counts as its row; one below the last row gives an invalid index,
    // which has no folder.
    const QModelIndex fila = indexAt(punto).siblingAtColumn(0);
    return fila.data(rolCarpeta).isValid() ? fila : QModelIndex();
}

void BarraInicio::resaltar(const QModelIndex &fila)
{
    // Move events keep coming while the pointer stays on one row; this spares a repaint for each.
    if (QPersistentModelIndex(fila) == m_resaltada)
        return;
    m_resaltada = fila;
    viewport()->update();
}

// The drop position inside a row does not matter: the row under the pointer takes the whole
// drop, or refuses it.
void BarraInicio::dragEnterEvent(QDragEnterEvent *evento)
{
    if (!evento->mimeData()->hasText()) {
        evento->ignore();
        return;
    }
    evento->acceptProposedAction();
    // Judges the row under the entry point at once, without waiting for the pointer to move.
    dragMoveEvent(evento);
}

void BarraInicio::dragMoveEvent(QDragMoveEvent *evento)
{
    const QPoint punto = evento->position().toPoint();
    const QModelIndex fila = filaDeCarpeta(punto);
    if (fila.isValid()
        && m_modelo->canDropMimeData(evento->mimeData(), evento->dropAction(), -1, -1, fila)) {
        resaltar(fila);
        // The rectangle tells Qt that the answer holds throughout the title's cell.
        evento->accept(visualRect(fila));
        evento->acceptProposedAction();
        return;
    }
    resaltar({});
    evento->ignore();
}

void BarraInicio::dragLeaveEvent(QDragLeaveEvent *evento)
{
    resaltar({});
    evento->accept();
}

void BarraInicio::dropEvent(QDropEvent *evento)
{
    const QModelIndex fila = filaDeCarpeta(evento->position().toPoint());
    resaltar({});
    // If soltar leads to mostrar, the rows are deleted during this call, so `fila` must not be
    // used after it.
    if (fila.isValid()
        && m_modelo->dropMimeData(evento->mimeData(), evento->dropAction(), -1, -1, fila)) {
        evento->acceptProposedAction();
        return;
    }
    evento->ignore();
}

void BarraInicio::drawRow(QPainter *pintor, const QStyleOptionViewItem &opcion,
                          const QModelIndex &indice) const
{
    // The highlight is held as a first-column index, so the compared index is moved there too. It
    // is painted before the base call to lie beneath the icon and text.
    if (m_resaltada.isValid() && m_resaltada == indice.siblingAtColumn(0)) {
        QColor fondo = Marca::ambar();
        fondo.setAlphaF(0.3f);
        pintor->fillRect(opcion.rect, fondo);
    }
    QTreeView::drawRow(pintor, opcion, indice);
}

void BarraInicio::alElegir()
{
    if (m_construyendo)
        return;
    const QModelIndex actual = currentIndex().siblingAtColumn(0);
    // The section is tested first because "Guiones" has both roles: choosing it reports the
    // section, not a folder with an empty path. A group has neither role and reports nothing.
    if (actual.data(rolSeccion).isValid()) {
        if (const auto s = SeccionInicio::desdeCrudo(actual.data(rolSeccion).toString()))
            Q_EMIT destinoElegido(DestinoBarra::deSeccion(*s));
    } else if (actual.data(rolCarpeta).isValid()) {
        Q_EMIT destinoElegido(DestinoBarra::deCarpeta(actual.data(rolCarpeta).toString()));
    }
}
