#pragma once

#include "servicio/ClienteAPI.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SesionGuion;

// The sheet where a cloud script's report logo is chosen: the account's default logo, one logo
// of the user's library, or none, and on which side of the page header it stands. The choice
// lives in the script's settings ("logo_modo", "logo_override_path", "logo_posicion"), shared by
// everyone on the script; the service works out the logo in force from them. New images go into
// the user's library from here too, and the owner's upload becomes the script's logo at once.
class VistaLogoReportes : public QDialog
{
    Q_OBJECT

public:
    // An image larger than this is refused before anything is sent.
    static constexpr qint64 maximoBytes = 5'000'000;

    explicit VistaLogoReportes(SesionGuion &sesion, QWidget *padre = nullptr);
    ~VistaLogoReportes() override;

    // "cuenta", "guion" or "ninguno", as the script's settings say ("cuenta" when they say
    // nothing usable).
    QString modo() const;
    // The library logo chosen for the script, by its storage path.
    std::optional<QString> elegido() const;
    const QList<QJsonObject> &logos() const { return m_logos; }
    bool cargando() const { return m_cargando; }
    bool subiendo() const { return m_subiendo; }
    const std::optional<QString> &error() const { return m_error; }

    QCoro::Task<> cargar();
    QCoro::Task<> subir();
    QCoro::Task<> elegir(QJsonObject cambios);

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *evento) override;

Q_SIGNALS:
    // The library listing has ended, well or not.
    void cargaTerminada();
    // An upload has ended, or stopped before sending anything.
    void subidaTerminada();
    // A choice has been stored and the logo in force read again, or it failed.
    void eleccionTerminada();

private:
    friend class tst_VistaLogoReportes;

    void rehacerOpciones();
    void refrescarMarcas();
    void mostrarError(const QString &texto);
    QAbstractButton *opcion(const QString &nombre, const QString &titulo, const QString &detalle,
                            const std::optional<QUrl> &url, QJsonObject cambios);

    QPointer<SesionGuion> m_sesion;
    QList<QJsonObject> m_logos;
    bool m_cargando = true;
    bool m_subiendo = false;
    std::optional<QString> m_error;
    bool m_mostrada = false;
    // Holds the library listing, which ends when the sheet closes.
    std::shared_ptr<ClienteAPI::Cancelacion> m_cancelacion;

    QProgressBar *m_espera = nullptr;
    QWidget *m_contenido = nullptr;
    QScrollArea *m_desplazable = nullptr;
    QVBoxLayout *m_opciones = nullptr;
    QPushButton *m_subir = nullptr;
    QButtonGroup *m_posicion = nullptr;
    QLabel *m_textoError = nullptr;
};
