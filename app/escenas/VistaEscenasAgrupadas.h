#pragma once

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CalendarioRodaje;
class VentanaEditor;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SesionGuion;
class TarjetaGrupo;

// "#rrggbb" of a colour in sRGB, each channel rounded half away from zero; the first palette
// colour when it has no sRGB form.
QString hexadecimal(const QColor &color);

// The name field of a group card: it saves on Return and when it loses the focus, only when the
// text differs from the stored name, and follows a name changed elsewhere only while the user is
// not typing in it.
class NombreGrupo : public QLineEdit
{
    Q_OBJECT

public:
    NombreGrupo(const QString &nombre, std::function<void(const QString &)> guardar,
                QWidget *padre = nullptr);

    const QString &nombre() const { return nombre_; }
    void ponerNombre(const QString &nombre);

protected:
    void focusOutEvent(QFocusEvent *evento) override;

private:
    void guardarSiCambio();

    QString nombre_;
    std::function<void(const QString &)> guardar_;
};

// The sheet that lists the script's scene groups as cards: the two display options, and for each
// group its colour, name and member scenes, with the changes that go through the calendar. It
// lays itself out again whenever the session's lines or configuration change.
class VistaEscenasAgrupadas : public QDialog
{
    Q_OBJECT

public:
    VistaEscenasAgrupadas(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    // Scene id to its number, from the editor's current rows.
    QHash<QString, QString> numeros() const;
    // One group change through the editor's calendar change.
    void editarCalendario(const std::function<void(CalendarioRodaje &)> &cambio);
    void cambiar(const QString &grupo, const std::optional<QString> &nombre,
                 const std::optional<QString> &color);
    // Opens the scene picker for a request of this window.
    void editar(const std::optional<QString> &grupo, const QStringList &escenas);
    // Ids of the groups with a card, in card order.
    QStringList gruposListados() const;
    // Moves the editor to the scene and closes the sheet.
    void irA(const QString &escenaId);

private:
    void actualizar();
    void cambiarOpcion(const QString &clave, bool valor);

    QPointer<SesionGuion> sesion_;
    QPointer<VentanaEditor> control_;
    QCheckBox *resaltar_ = nullptr;
    QCheckBox *etiqueta_ = nullptr;
    QWidget *vacio_ = nullptr;
    QVBoxLayout *tarjetas_ = nullptr;
    QPushButton *agrupar_ = nullptr;
    QHash<QString, TarjetaGrupo *> porGrupo_;
    QPointer<QDialog> selector_;
    bool actualizando_ = false;
};
