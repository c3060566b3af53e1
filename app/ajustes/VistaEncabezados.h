#pragma once

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SesionGuion;

// The sheet of a script's page headers and footers: three cells per zone, fields inserted at
// the end of the cell being edited, and whether they stay off the first sheet. It loads the
// cells from the configuration when it opens and, on "Guardar", sends the settings that differ
// from it. A read-only user may type in the cells but cannot save them.
class VistaEncabezados : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ancho = 640;

    explicit VistaEncabezados(SesionGuion &sesion, QWidget *padre = nullptr);

    using Casilla = std::pair<QString, QString>; // zone and position

    const QMap<QString, QMap<QString, QString>> &zonas() const { return m_zonas; }
    bool sinPrimera() const { return m_sinPrimera; }
    const std::optional<Casilla> &activa() const { return m_activa; }

    // Appends a field's token to the active cell, else to the right header cell, when the whole
    // token fits in the cell's 200 characters; otherwise nothing changes and the app beeps.
    void insertar(const QString &campo);
    QCoro::Task<> guardar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void cargar();
    void ponerCasilla(const QString &zona, const QString &lado, const QString &texto);
    void refrescar();

    QPointer<SesionGuion> m_sesion;
    QMap<QString, QMap<QString, QString>> m_zonas;
    bool m_sinPrimera = true;
    std::optional<Casilla> m_activa;
    std::optional<QString> m_error;
    bool m_cargada = false;

    QLabel *m_explicacion;
    QMap<Casilla, QLineEdit *> m_campos;
    QWidget *m_insertar;
    QCheckBox *m_interruptor;
    QLabel *m_textoError;
    QPushButton *m_guardar;
};
