/*
 * Turns changes of a field into opening, replacing or closing a dialog. Registering a sheet stores
 * a record with a reader, a writer and a factory; the field's change then runs `mostrar`, which
 * compares what the reader gives with the identity shown and calls `abrir` or `cerrar`. In the
 * other direction, a dialog that finishes runs the record's writer. Records sit behind
 * `unique_ptr`, so the addresses captured by connections and notifiers stay valid when the vector
 * grows.
 */
#include "AnfitrionHojas.h"

#include <QVBoxLayout>

AnfitrionHojas::AnfitrionHojas(QWidget *ventana)
    : QObject(ventana)
    , ventana_(ventana)
{ }

AnfitrionHojas::~AnfitrionHojas()
{
    // The window is going: its sheets go with it and write nothing back.
    for (const std::unique_ptr<Hoja> &hoja : hojas_) {
        // Drops the property notifier first, so a change of the field during teardown cannot call
        // `mostrar` on this record.
        hoja->aviso = QPropertyNotifier();
        cerrar(*hoja);
    }
}

void AnfitrionHojas::hoja(QAction &accion, Fabrica fabrica)
{
    // The action may go before the host does; the reader then reports a closed sheet and the
    // writer does nothing.
    QPointer<QAction> seguida(&accion);
    bandera(
        accion.objectName(), &accion, &QAction::toggled,
        [seguida] { return seguida && seguida->isChecked(); },
        [seguida] {
            if (seguida)
                seguida->setChecked(false);
        },
        std::move(fabrica));
}

QDialog *AnfitrionHojas::mostrada(const QString &nombre) const
{
    for (const std::unique_ptr<Hoja> &hoja : hojas_) {
        if (hoja->nombre == nombre)
            return hoja->dialogo;
    }
    return nullptr;
}

QWidget *AnfitrionHojas::contenido(const QString &nombre, QWidget *padre,
                                   const QVariant &peticion) const
{
    for (const std::unique_ptr<Hoja> &hoja : hojas_) {
        if (hoja->nombre == nombre)
            return hoja->fabrica(padre, peticion);
    }
    return nullptr;
}

AnfitrionHojas::Hoja &
AnfitrionHojas::agregar(const QString &nombre, std::function<std::optional<QVariant>()> leer,
                        std::function<void(const QVariant &)> soltar,
                        std::function<QWidget *(QWidget *, const QVariant &)> fabrica)
{
    auto hoja = std::make_unique<Hoja>();
    hoja->nombre = nombre;
    hoja->leer = std::move(leer);
    hoja->soltar = std::move(soltar);
    hoja->fabrica = std::move(fabrica);
    hojas_.push_back(std::move(hoja));
    return *hojas_.back();
}

void AnfitrionHojas::mostrar(Hoja &hoja)
{
    const std::optional<QVariant> pedida = hoja.leer();
    if (!pedida) {
        cerrar(hoja);
        return;
    }
    // A flag's identity is the constant true, so an open flag sheet stays as it is; a request of
    // another value falls through and replaces the sheet.
    if (hoja.dialogo && hoja.mostrada == *pedida)
        return;
    cerrar(hoja);
    abrir(hoja, *pedida);
}

void AnfitrionHojas::abrir(Hoja &hoja, const QVariant &identidad)
{
    QWidget *contenido = hoja.fabrica(ventana_, identidad);
    auto *dialogo = qobject_cast<QDialog *>(contenido);
    if (!dialogo) {
        dialogo = new QDialog(ventana_);
        auto *marco = new QVBoxLayout(dialogo);
        marco->setContentsMargins(0, 0, 0, 0);
        contenido->setParent(dialogo);
        marco->addWidget(contenido);
    } else if (dialogo->parentWidget() != ventana_) {
        // The flags are passed along because `setParent` with a parent alone drops the window
        // type, and the dialog would be embedded in the window.
        dialogo->setParent(ventana_, dialogo->windowFlags() | Qt::Dialog);
    }
    dialogo->setObjectName(hoja.nombre);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    // A window takes no palette from its parent by itself; a sheet looks like its window.
    dialogo->setPalette(ventana_->palette());
    hoja.dialogo = dialogo;
    hoja.mostrada = identidad;
    Hoja *registro = &hoja;
    connect(dialogo, &QDialog::finished, this, [registro] {
        // Cleared before the writer runs: writing the field can bring `mostrar` back, which must
        // find no dialog to close.
        registro->dialogo = nullptr;
        registro->soltar(registro->mostrada);
    });
    dialogo->open();
}

void AnfitrionHojas::cerrar(Hoja &hoja)
{
    QPointer<QDialog> dialogo = hoja.dialogo;
    hoja.dialogo = nullptr;
    hoja.mostrada = QVariant();
    if (!dialogo)
        return;
    // Still connected, closing would run the writer, which could empty the new request that is
    // about to replace this one.
    disconnect(dialogo, &QDialog::finished, this, nullptr);
    dialogo->close();
    // Closed by its field, a sheet goes even when it was not made to go on closing.
    dialogo->deleteLater();
}
