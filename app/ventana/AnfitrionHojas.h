#pragma once

#include <QAction>
#include <QBindable>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QPropertyNotifier>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Shows the sheets of one editor window. Each sheet follows one field: a checkable action of the
// window's (the sheet shows while it is checked), a flag (while it is true) or an optional request
// (while it holds a request, for that request). A sheet is a window-modal dialog over the window,
// opened with `QDialog::open()`; however it closes, the field is written back: the action is
// unchecked, the flag becomes false, the request empty. A new
// request while a sheet shows replaces that sheet with one for the new request; the replaced
// sheet writes nothing back.
//
// A sheet's content is made by a factory given the window as parent. Content that is not a dialog
// is put in one; it closes itself by closing its window. Every sheet gets the window's palette.
class AnfitrionHojas : public QObject
{
    Q_OBJECT

public:
    using Fabrica = std::function<QWidget *(QWidget *padre)>;
    template<typename Peticion>
    using FabricaPeticion = std::function<QWidget *(QWidget *padre, const Peticion &)>;

    // Sheets open over `ventana`, which also owns this host.
    explicit AnfitrionHojas(QWidget *ventana);
    ~AnfitrionHojas() override;

    // A sheet for a sheet action of the window (`AccionesEditor::hoja`); the action's name
    // becomes the sheet's object name.
    void hoja(QAction &accion, Fabrica fabrica);

    // A sheet for a flag of the controller; `nombre` becomes the sheet's object name.
    void bandera(const QString &nombre, QBindable<bool> campo, Fabrica fabrica)
    {
        Hoja &hoja = agregar(
            nombre,
            [campo] { return campo.value() ? std::optional(QVariant(true)) : std::nullopt; },
            [campo](const QVariant &) mutable { campo.setValue(false); },
            [fabrica](QWidget *padre, const QVariant &) { return fabrica(padre); });
        observar(hoja, campo);
    }

    // A sheet for a request field of the controller.
    template<typename Peticion>
    void peticion(const QString &nombre, QBindable<std::optional<Peticion>> campo,
                  FabricaPeticion<Peticion> fabrica)
    {
        Hoja &hoja = agregar(
            nombre, LeerPeticion<Peticion> {[campo] {
                return campo.value();
            }},
            [campo](const QVariant &mostrada) mutable {
                if (campo.value() && QVariant::fromValue(*campo.value()) == mostrada)
                    campo.setValue(std::nullopt);
            },
            FabricarPeticion<Peticion> {std::move(fabrica)});
        observar(hoja, campo);
    }

    // A sheet for a field of another object: its change signal, how to read it, and what closing
    // the sheet writes back.
    template<typename Emisor, typename Senal>
    void bandera(const QString &nombre, Emisor *emisor, Senal senal, std::function<bool()> leer,
                 std::function<void()> soltar, Fabrica fabrica)
    {
        Hoja &hoja = agregar(
            nombre, [leer] { return leer() ? std::optional(QVariant(true)) : std::nullopt; },
            [soltar](const QVariant &) { soltar(); },
            [fabrica](QWidget *padre, const QVariant &) { return fabrica(padre); });
        Hoja *registro = &hoja;
        connect(emisor, senal, this, [this, registro] { mostrar(*registro); });
        mostrar(hoja);
    }
    template<typename Peticion, typename Emisor, typename Senal>
    void peticion(const QString &nombre, Emisor *emisor, Senal senal,
                  std::function<std::optional<Peticion>()> leer, std::function<void()> soltar,
                  FabricaPeticion<Peticion> fabrica)
    {
        Hoja &hoja = agregar(
            nombre, LeerPeticion<Peticion> {std::move(leer)},
            [soltar](const QVariant &) { soltar(); },
            FabricarPeticion<Peticion> {std::move(fabrica)});
        Hoja *registro = &hoja;
        connect(emisor, senal, this, [this, registro] { mostrar(*registro); });
        mostrar(hoja);
    }

    // The dialog shown for the field registered as `nombre`, if any.
    QDialog *mostrada(const QString &nombre) const;

    // The content of the sheet registered as `nombre`, made for `peticion` (for a request
    // field, a `QVariant` of the request) with `padre` as its parent: a window that presents
    // another area's sheet over itself opens it by name, without that area's header. Nothing
    // when no sheet has that name. The field the sheet follows is neither read nor written.
    QWidget *contenido(const QString &nombre, QWidget *padre, const QVariant &peticion = {}) const;

private:
    struct Hoja
    {
        QString nombre;
        // What the field asks for now: nothing, or the identity of the sheet to show.
        std::function<std::optional<QVariant>()> leer;
        // Writes the field back when the sheet made for that identity closes.
        std::function<void(const QVariant &)> soltar;
        std::function<QWidget *(QWidget *, const QVariant &)> fabrica;
        QPointer<QDialog> dialogo;
        QVariant mostrada; // the identity the shown sheet was made for
        QPropertyNotifier aviso;
    };

    // A request read as the identity of the sheet to show.
    template<typename Peticion>
    struct LeerPeticion
    {
        std::function<std::optional<Peticion>()> leer;

        std::optional<QVariant> operator()() const
        {
            const std::optional<Peticion> valor = leer();
            return valor ? std::optional(QVariant::fromValue(*valor)) : std::nullopt;
        }
    };
    // A request's factory given the identity the host keeps.
    template<typename Peticion>
    struct FabricarPeticion
    {
        FabricaPeticion<Peticion> fabrica;

        QWidget *operator()(QWidget *padre, const QVariant &valor) const
        {
            return fabrica(padre, valor.value<Peticion>());
        }
    };
    template<typename T>
    void observar(Hoja &hoja, QBindable<T> campo)
    {
        Hoja *registro = &hoja;
        hoja.aviso = campo.addNotifier([this, registro] { mostrar(*registro); });
        mostrar(hoja);
    }

    Hoja &agregar(const QString &nombre, std::function<std::optional<QVariant>()> leer,
                  std::function<void(const QVariant &)> soltar,
                  std::function<QWidget *(QWidget *, const QVariant &)> fabrica);
    void mostrar(Hoja &hoja);
    void abrir(Hoja &hoja, const QVariant &identidad);
    // Closes the shown sheet without writing its field back.
    void cerrar(Hoja &hoja);

    QWidget *ventana_;
    std::vector<std::unique_ptr<Hoja>> hojas_;
};
