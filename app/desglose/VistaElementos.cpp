/*
 * Lists the project's breakdown elements by category and lets the user add, edit, delete and
 * number them. Choosing a category in the side tree goes through elegirCategoria(), which picks
 * the panel and calls refrescar(); the session's change signals lead to refrescar() as well, so
 * the view is rebuilt from the session's data instead of being patched. Edits go through
 * cambiarDesglose(). m_categoria is the shared state: it decides the panel, the rows and where a
 * new element is stored. The widgets must exist before the first elegirCategoria(), which touches
 * the table, the add field and the stack of panels.
 */
#include "VistaElementos.h"

#include "desglose/AparicionesElemento.h"
#include "desglose/MiniaturaFoto.h"
#include "desglose/NombreVisible.h"
#include "desglose/SeccionFotoElemento.h"
#include "desglose/VistaEditarElemento.h"
#include "desglose/VistaGestionarTalento.h"
#include "plataforma/Escritorio.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "ventana/TamanoHoja.h"
#include "ventana/VentanaEditor.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int anchoBarra = 220;

QString visibleElementos(const QString &texto)
{
    return QCoreApplication::translate("Desglose", texto.toUtf8().constData());
}

bool confirmarConAlertaElementos(const QString &mensaje, const QString &detalle,
                                 const QString &boton, bool destructivo)
{
    Escritorio::Aviso alerta;
    alerta.texto = mensaje;
    alerta.detalle = detalle;
    alerta.botones = {
        {boton,
         destructivo ? Escritorio::Aviso::Papel::destructivo : Escritorio::Aviso::Papel::aceptar,
         {},
         destructivo},
        {QCoreApplication::translate("VistaElementos", "Cancelar"),
         Escritorio::Aviso::Papel::rechazar},
    };
    alerta.predeterminado = 0;
    alerta.modalidad = Qt::WindowModal;
    // Only the first button, the confirming one, counts as yes.
    return Escritorio::actual().avisar(alerta) == 0;
}

void secundarioElementos(QWidget *widget)
{
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
    widget->setPalette(paleta);
}

} // namespace

QList<VistaElementos::Grupo> VistaElementos::grupos()
{
    QList<Grupo> lista;
    for (const Desglose::Grupo &grupo : Desglose::grupos())
        lista.append({grupo.nombre, grupo.categorias});
    // Adds one more group after the breakdown's own. The entries of "Sets" are derived from the
    // script's lines and not from the catalogue, so the code below treats that category apart.
    lista.append({QStringLiteral("Locaciones y Sets"),
                  {QStringLiteral("Locaciones"), QStringLiteral("Sets")}});
    return lista;
}

VistaElementos::VistaElementos(SesionGuion &sesion, VentanaEditor *control, QWidget *padre)
    : QDialog(padre)
    , confirmar(&confirmarConAlertaElementos)
    , m_sesion(&sesion)
    , m_control(control)
{
    setObjectName(QStringLiteral("elementos"));
    setWindowTitle(tr("Elementos del proyecto"));
    setFixedSize(TamanoHoja::tamano(920, 620, control));
    alertar = [this](const QString &mensaje) {
        Escritorio::Aviso alerta;
        alerta.texto = mensaje;
        alerta.padre = this;
        alerta.modalidad = Qt::WindowModal;
        Escritorio::actual().avisar(alerta);
    };

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(16, 16, 16, 16);
    auto *titulo = new QLabel(tr("Elementos del proyecto"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"));
    cerrar->setObjectName(QStringLiteral("cerrar"));
    // Push buttons in a QDialog are auto-default unless told otherwise. It is turned off here and
    // on the table's buttons, so that Enter in the add field adds the element and does not close
    // the sheet.
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);
    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    columna->addWidget(divisor);

    auto *principal = new QHBoxLayout;
    principal->setSpacing(0);
    m_barra = new QTreeWidget;
    m_barra->setObjectName(QStringLiteral("barraLateral"));
    m_barra->setFixedWidth(anchoBarra);
    m_barra->setHeaderHidden(true);
    m_barra->setColumnCount(2);
    m_barra->setRootIsDecorated(false);
    m_barra->setIndentation(8);
    m_barra->header()->setStretchLastSection(false);
    m_barra->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_barra->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (const Grupo &grupo : grupos()) {
        auto *seccion = new QTreeWidgetItem(m_barra, {visibleElementos(grupo.nombre)});
        seccion->setFlags(Qt::ItemIsEnabled);
        QFont pequena = m_barra->font();
        pequena.setBold(true);
        seccion->setFont(0, pequena);
        for (const QString &categoria : grupo.categorias) {
            auto *fila = new QTreeWidgetItem(seccion, {visibleElementos(categoria), QString()});
            // The untranslated name under UserRole identifies the category for the rest of the
            // class; headings carry none, and an empty value is how they are told apart.
            fila->setData(0, Qt::UserRole, categoria);
            fila->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            fila->setFont(1, QFontDatabase::systemFont(QFontDatabase::FixedFont));
            fila->setForeground(1, m_barra->palette().color(QPalette::PlaceholderText));
        }
        seccion->setExpanded(true);
    }
    connect(m_barra, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *actual, QTreeWidgetItem *anterior) {
                // A section title or nothing is never a choice: the category stays.
                if (!actual || actual->data(0, Qt::UserRole).toString().isEmpty()) {
                    // Moving back fires this signal again with the earlier item, which ends in
                    // elegirCategoria() with the category already in force and so amounts to a
                    // refresh.
                    if (anterior && actual != anterior)
                        m_barra->setCurrentItem(anterior);
                    return;
                }
                elegirCategoria(actual->data(0, Qt::UserRole).toString());
            });
    principal->addWidget(m_barra);
    auto *separador = new QFrame;
    separador->setFrameShape(QFrame::VLine);
    principal->addWidget(separador);

    m_paneles = new QStackedWidget;
    auto *tabla = new QWidget;
    construirTabla(tabla);
    // The order matters: elegirCategoria() shows index 0 for the table and 1 for the sets.
    m_paneles->addWidget(tabla);
    auto *sets = new QWidget;
    construirSets(sets);
    m_paneles->addWidget(sets);
    principal->addWidget(m_paneles, 1);
    columna->addLayout(principal, 1);

    connect(&sesion, &SesionGuion::versionDesgloseCambiada, this, &VistaElementos::refrescar);
    // Line changes matter too, since the appearances and the sets depend on the script, not on the
    // catalogue alone.
    connect(&sesion, &SesionGuion::renglonesCambiados, this, &VistaElementos::refrescar);
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &VistaElementos::refrescar);
    // The first choice is left until the panels exist. The category does not change here, but the
    // tree row, the panel and the contents still get set.
    elegirCategoria(m_categoria);
}

bool VistaElementos::soloLectura() const
{
    // A session that is gone counts as read-only, so edits are refused.
    return !m_sesion || m_sesion->soloLectura();
}

void VistaElementos::elegirCategoria(const QString &categoria)
{
    // Compared before m_categoria is overwritten. Assigning it before the loop also matters:
    // setCurrentItem() re-enters this method through the tree's signal, and that inner call then
    // finds the category and the current item in place and does not recurse further.
    const bool otra = categoria != m_categoria;
    m_categoria = categoria;
    for (QTreeWidgetItemIterator it(m_barra); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == categoria && m_barra->currentItem() != *it)
            m_barra->setCurrentItem(*it);
    }
    // Selection and half-typed text belong to the old category, and clearing them keeps
    // refrescarTabla() from trying to restore ids chosen there.
    if (otra && m_tabla->selectionModel())
        m_tabla->clearSelection();
    if (otra)
        m_nuevo->clear();
    m_paneles->setCurrentIndex(categoria == u"Sets" ? 1 : 0);
    refrescar();
}

void VistaElementos::refrescar()
{
    refrescarBarra();
    if (m_categoria == u"Sets")
        refrescarSets();
    else
        refrescarTabla();
}

void VistaElementos::refrescarBarra()
{
    if (!m_sesion)
        return;
    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    for (QTreeWidgetItemIterator it(m_barra); *it; ++it) {
        const QString categoria = (*it)->data(0, Qt::UserRole).toString();
        if (categoria.isEmpty())
            continue;
        // Sets are counted from the script's lines and the other categories from the catalogue.
        // Three matching items show 3; zero shows a blank instead of 0.
        qsizetype cuenta = 0;
        if (categoria == u"Sets") {
            cuenta = Desglose::sets(m_sesion->renglones()).size();
        } else {
            for (const QJsonObject &item : catalogo)
                cuenta += Desglose::comoTexto(item.value(u"categoria")) == categoria ? 1 : 0;
        }
        (*it)->setText(1, cuenta == 0 ? QString() : QString::number(cuenta));
    }
}

void VistaElementos::construirTabla(QWidget *panel)
{
    auto *columna = new QVBoxLayout(panel);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(10);

    auto *arriba = new QHBoxLayout;
    m_talento = new QPushButton(tr("Gestionar talento"));
    m_talento->setObjectName(QStringLiteral("gestionarTalento"));
    m_talento->setAutoDefault(false);
    connect(m_talento, &QPushButton::clicked, this, &VistaElementos::abrirTalento);
    m_asignar = new QPushButton(tr("Asignar IDs automáticamente"));
    m_asignar->setObjectName(QStringLiteral("asignarIds"));
    m_asignar->setAutoDefault(false);
    connect(m_asignar, &QPushButton::clicked, this, &VistaElementos::asignarIds);
    m_borrar = new QPushButton;
    m_borrar->setObjectName(QStringLiteral("borrarSeleccionados"));
    m_borrar->setAutoDefault(false);
    QPalette rojo = m_borrar->palette();
    rojo.setColor(QPalette::ButtonText, Qt::red);
    m_borrar->setPalette(rojo);
    connect(m_borrar, &QPushButton::clicked, this, [this] { borrar(seleccionados()); });
    arriba->addWidget(m_talento);
    arriba->addWidget(m_asignar);
    arriba->addStretch();
    arriba->addWidget(m_borrar);
    columna->addLayout(arriba);

    m_vacio = new QLabel(tr("Sin elementos todavía en esta categoría."));
    m_vacio->setObjectName(QStringLiteral("vacio"));
    m_vacio->setAlignment(Qt::AlignCenter);
    secundarioElementos(m_vacio);
    columna->addWidget(m_vacio, 1);

    m_modelo = new ModeloElementos(this);
    m_orden = new OrdenElementos(this);
    m_orden->setSourceModel(m_modelo);
    // The proxy is set to order rows by the value under rolOrden, which may differ from the text
    // displayed, with a case-sensitive comparison that ignores the locale.
    m_orden->setSortRole(ModeloElementos::rolOrden);
    m_orden->setSortCaseSensitivity(Qt::CaseSensitive);
    m_orden->setSortLocaleAware(false);
    m_tabla = new QTableView;
    m_tabla->setObjectName(QStringLiteral("tabla"));
    m_tabla->setModel(m_orden);
    m_tabla->setSortingEnabled(true);
    m_tabla->sortByColumn(ModeloElementos::elemento, Qt::AscendingOrder);
    m_tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabla->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabla->verticalHeader()->hide();
    m_tabla->setShowGrid(false);
    m_tabla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabla, &QTableView::customContextMenuRequested, this, &VistaElementos::menuDeTabla);
    connect(m_tabla, &QTableView::activated, this, [this](const QModelIndex &indice) {
        // With several rows selected, the topmost one is opened; the activated row serves when
        // nothing is selected.
        const QStringList ids = seleccionados();
        editar(ids.isEmpty() ? indice.data(ModeloElementos::rolId).toString() : ids.first());
    });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(m_tabla->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const qsizetype cuantos = seleccionados().size();
        m_borrar->setText(tr("Borrar seleccionados (%1)").arg(cuantos));
        m_borrar->setVisible(!soloLectura() && cuantos > 0);
    });
    // The Delete key acts as "Borrar del catálogo" on the selection.
    auto *suprimir = new QAction(m_tabla);
    suprimir->setShortcut(QKeySequence::Delete);
    // Limited to the table having the focus, so Delete in the add field still erases text.
    suprimir->setShortcutContext(Qt::WidgetShortcut);
    connect(suprimir, &QAction::triggered, this, [this] {
        if (!soloLectura())
            borrar(seleccionados());
    });
    m_tabla->addAction(suprimir);
    columna->addWidget(m_tabla, 1);

    m_filaAgregar = new QWidget;
    auto *agregar = new QHBoxLayout(m_filaAgregar);
    agregar->setContentsMargins(0, 0, 0, 0);
    m_nuevo = new QLineEdit;
    m_nuevo->setObjectName(QStringLiteral("nuevo"));
    connect(m_nuevo, &QLineEdit::returnPressed, this, &VistaElementos::agregar);
    m_agregar = new QPushButton(tr("Agregar"));
    m_agregar->setObjectName(QStringLiteral("agregar"));
    m_agregar->setAutoDefault(false);
    connect(m_agregar, &QPushButton::clicked, this, &VistaElementos::agregar);
    connect(m_nuevo, &QLineEdit::textChanged, this, [this](const QString &texto) {
        // Works on a copy, since remove() changes the string. Enter in the field calls agregar()
        // without looking at the button's state, so agregar() checks the text itself.
        m_agregar->setEnabled(!QString(texto).remove(u' ').remove(u'\t').isEmpty());
    });
    m_agregar->setEnabled(false);
    agregar->addWidget(m_nuevo, 1);
    agregar->addWidget(m_agregar);
    columna->addWidget(m_filaAgregar);
}

QStringList VistaElementos::seleccionados() const
{
    QList<QModelIndex> filas = m_tabla->selectionModel()->selectedRows();
    // selectedRows() promises no order, so the rows are sorted by position on screen: picking row
    // 4 and then row 1 gives the id of row 1 first. Callers that take first() rely on this.
    std::sort(filas.begin(), filas.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList ids;
    for (const QModelIndex &fila : filas)
        ids.append(fila.data(ModeloElementos::rolId).toString());
    return ids;
}

void VistaElementos::refrescarTabla()
{
    if (!m_sesion)
        return;
    // Remembered by id before the model is refilled, because a row number may stand for another
    // element afterwards.
    const QStringList elegidos = seleccionados();
    const bool reparto = m_categoria == u"Reparto";
    const QList<ModeloElementos::Fila> filas
        = ModeloElementos::filas(m_categoria, m_sesion->catalogoDesglose(), m_sesion->renglones());
    m_modelo->poner(filas, reparto);

    const bool escribible = !soloLectura();
    m_talento->setVisible(reparto);
    m_asignar->setVisible(escribible && !filas.isEmpty());
    m_vacio->setVisible(filas.isEmpty());
    m_tabla->setVisible(!filas.isEmpty());
    m_filaAgregar->setVisible(escribible);
    m_nuevo->setPlaceholderText(tr("Agregar a %1…").arg(visibleElementos(m_categoria)));

    QHeaderView *cabecera = m_tabla->horizontalHeader();
    // Columns are addressed through visible() after poner(), which is told whether this is the
    // cast, the one category where the actor column is given a resize mode.
    cabecera->setSectionResizeMode(m_modelo->visible(ModeloElementos::id), QHeaderView::Fixed);
    cabecera->resizeSection(m_modelo->visible(ModeloElementos::id), 50);
    cabecera->setSectionResizeMode(m_modelo->visible(ModeloElementos::elemento),
                                   QHeaderView::Stretch);
    if (reparto)
        cabecera->setSectionResizeMode(ModeloElementos::actor, QHeaderView::Stretch);
    const int columnaApariciones = m_modelo->visible(ModeloElementos::apariciones);
    cabecera->setSectionResizeMode(columnaApariciones, QHeaderView::Fixed);
    // At least 110 pixels, more when the heading asks for it: a hint of 90 gives 110, a hint of
    // 140 gives 140.
    cabecera->resizeSection(columnaApariciones,
                            std::max(110, cabecera->sectionSizeHint(columnaApariciones)));

    // The cells drawn by widgets, and the selection as it was, by id.
    const bool conFoto = SeccionFotoElemento::conFoto.contains(m_categoria);
    QItemSelection seleccion;
    for (int fila = 0; fila < m_orden->rowCount(); ++fila) {
        // The loop walks the sorted view while filas() is in model order, so the row is mapped
        // back first. If view row 0 is source row 4, the widgets of row 0 are made from entry 4.
        const QModelIndex origen = m_orden->mapToSource(m_orden->index(fila, 0));
        const ModeloElementos::Fila &datos = m_modelo->filas().at(origen.row());
        auto *elemento = new QWidget;
        auto *linea = new QHBoxLayout(elemento);
        linea->setContentsMargins(4, 0, 4, 0);
        linea->setSpacing(6);
        if (conFoto)
            linea->addWidget(new MiniaturaFoto(datos.fotoRuta, datos.fotoLocal));
        auto *nombre = new QLabel(NombreVisible::capitalizado(datos.nombre));
        nombre->setObjectName(QStringLiteral("nombre"));
        linea->addWidget(nombre, 1);
        // The table owns a widget set on a cell and deletes the one it replaces, so nothing is
        // freed here when a refresh builds new ones.
        m_tabla->setIndexWidget(m_orden->index(fila, m_modelo->visible(ModeloElementos::elemento)),
                                elemento);
        m_tabla->setIndexWidget(
            m_orden->index(fila, columnaApariciones),
            new AparicionesElemento(datos.nombre, datos.escenas, m_control, [this] { reject(); }));
        // Spans the full width, because selectedRows() counts a row only when its columns are all
        // selected. An id that has gone matches no row and drops out of the selection.
        if (elegidos.contains(datos.id))
            seleccion.select(m_orden->index(fila, 0),
                             m_orden->index(fila, m_orden->columnCount() - 1));
    }
    m_tabla->selectionModel()->select(seleccion, QItemSelectionModel::ClearAndSelect);
    // Repeated from the selectionChanged handler, which need not run when the selection is
    // unchanged but the read-only state is not.
    const qsizetype cuantos = seleccionados().size();
    m_borrar->setText(tr("Borrar seleccionados (%1)").arg(cuantos));
    m_borrar->setVisible(escribible && cuantos > 0);
}

void VistaElementos::menuDeTabla(const QPoint &lugar)
{
    const QModelIndex indice = m_tabla->indexAt(lugar);
    QStringList ids = seleccionados();
    // A right click outside the selection replaces it, one inside keeps it: with rows 2 and 3
    // selected, clicking 5 gives a menu for 5 alone, clicking 3 one for both. Clicking where there
    // is no row keeps the selection and acts on it.
    if (indice.isValid() && !ids.contains(indice.data(ModeloElementos::rolId).toString())) {
        m_tabla->selectRow(indice.row());
        ids = seleccionados();
    }
    if (ids.isEmpty())
        return;
    menuElementos(ids)->exec(m_tabla->viewport()->mapToGlobal(lugar));
}

std::unique_ptr<QMenu> VistaElementos::menuElementos(const QStringList &ids)
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("menuElementos"));
    // Editing takes exactly one element and stays available in read-only mode, since the edit
    // sheet locks its own fields. Deleting takes one or more and needs a writable session.
    if (ids.size() == 1) {
        const QString id = ids.first();
        menu->addAction(tr("Editar elemento"), this, [this, id] { editar(id); });
    }
    if (!soloLectura() && !ids.isEmpty())
        menu->addAction(tr("Borrar del catálogo"), this, [this, ids] { borrar(ids); });
    return menu;
}

void VistaElementos::editar(const QString &id)
{
    if (!m_sesion)
        return;
    // The id is looked up among the rows loaded in the table's model; an id not there opens
    // nothing.
    for (const ModeloElementos::Fila &fila : m_modelo->filas()) {
        if (fila.id != id)
            continue;
        auto *hoja = new VistaEditarElemento(
            ElementoEditando {QUuid::createUuid(), fila.id, m_categoria, fila.nombre}, *m_sesion,
            this);
        // open() returns at once and no pointer to the sheet is kept here, so it has to delete
        // itself on closing.
        hoja->setAttribute(Qt::WA_DeleteOnClose);
        hoja->setWindowModality(Qt::WindowModal);
        hoja->open();
        return;
    }
}

void VistaElementos::abrirTalento()
{
    if (!m_sesion)
        return;
    auto *hoja = new VistaGestionarTalento(*m_sesion, this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    hoja->setWindowModality(Qt::WindowModal);
    hoja->open();
}

void VistaElementos::agregar()
{
    if (!m_sesion || soloLectura())
        return;
    const QString texto = m_nuevo->text().trimmed();
    if (texto.isEmpty())
        return;
    // Names are compared trimmed and in lower case, within this category: " Mesa " typed against a
    // stored "MESA" gives "mesa" on both sides and is refused. The typed text then stays in the
    // field, so it can be corrected.
    const QString clave = texto.toLower();
    for (const QJsonObject &item : m_sesion->catalogoDesglose()) {
        if (Desglose::comoTexto(item.value(u"categoria")) != m_categoria)
            continue;
        if (Desglose::comoTexto(item.value(u"nombre")).value_or(QString()).trimmed().toLower()
            == clave) {
            alertar(tr("\"%1\" ya está en el catálogo de %2.")
                        .arg(texto, visibleElementos(m_categoria)));
            return;
        }
    }
    const QString categoria = m_categoria;
    m_sesion->cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
        catalogo.append(QJsonObject {{QStringLiteral("id"), Renglon::nuevoId()},
                                     {QStringLiteral("categoria"), categoria},
                                     {QStringLiteral("nombre"), texto}});
        return true;
    });
    m_nuevo->clear();
}

void VistaElementos::borrar(const QStringList &ids)
{
    // Expects a writable session: when it is not, the button is hidden, the menu entry left out
    // and the Delete key ignored.
    if (!m_sesion || ids.isEmpty())
        return;
    QString mensaje;
    if (ids.size() == 1) {
        QString nombre;
        for (const ModeloElementos::Fila &fila : m_modelo->filas()) {
            if (fila.id == ids.first())
                nombre = fila.nombre;
        }
        mensaje = tr("¿Borrar \"%1\" del catálogo?").arg(nombre);
    } else {
        mensaje = tr("¿Borrar %1 elementos del catálogo?").arg(ids.size());
    }
    // The question may let events run that destroy this sheet or the session, so both are checked
    // again. yo goes first, since m_sesion lives in the sheet.
    QPointer<VistaElementos> yo(this);
    const bool si = confirmar(mensaje, tr("Se quitará de todas las escenas donde esté agregado."),
                              tr("Borrar"), true);
    if (!yo || !si || !m_sesion)
        return;
    // The ids are handled inside one cambiarDesglose() call, so deleting several elements is a
    // single change to the session, not one per element.
    m_sesion->cambiarDesglose([&ids](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
        for (const QString &id : ids)
            Desglose::borrarDelCatalogo(id, renglones, catalogo);
        return true;
    });
    m_tabla->clearSelection();
}

void VistaElementos::asignarIds()
{
    if (!m_sesion || soloLectura())
        return;
    // The category named in the question is copied, so that the numbering applies to that one even
    // if m_categoria changes while the question is open.
    const QString categoria = m_categoria;
    QPointer<VistaElementos> yo(this);
    const bool si
        = confirmar(tr("¿Asignar los IDs de %1 según la cantidad de apariciones?")
                        .arg(visibleElementos(categoria)),
                    tr("Se sobrescribirán los IDs ya puestos."), tr("Asignar IDs"), false);
    if (!yo || !si || !m_sesion)
        return;
    m_sesion->cambiarDesglose(
        [&categoria](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            Desglose::asignarIds(categoria, catalogo, renglones);
            return true;
        });
}
