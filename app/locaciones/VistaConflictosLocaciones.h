#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class LocacionesSinConexion;
class QLabel;
class QVBoxLayout;

// The sheet that settles the conflicts the offline store recorded: one card per conflicting
// field with the service's value and the user's own, of which the user keeps one. "Guardar" hands
// the fields kept as the user's own to the store, which sends them forced and settles every
// conflict; fields left on the service's value are not sent.
//
// The cards follow the store's conflicts while the sheet is open; a choice belongs to its
// location and field ("id:clave"), not to a card, so it stays when the cards change.
class VistaConflictosLocaciones : public QDialog
{
    Q_OBJECT

public:
    // `nombres` gives the cards their location names, by location id.
    VistaConflictosLocaciones(LocacionesSinConexion *almacen, QHash<qint64, QString> nombres,
                              QWidget *parent = nullptr);

    // The fields kept as the user's own, as "id:clave".
    const QSet<QString> &mios() const { return m_mios; }
    // The message of the last failed save; empty when none.
    const QString &error() const { return m_error; }

    // The label of a field in the store's groups; the key itself when no field has it.
    QString etiqueta(const QString &clave) const;
    // A value as a card shows it: "(vacío)" for none, null and the empty text, "Sí" and "No".
    static QString mostrar(const std::optional<QJsonValue> &valor);

    // The kept values by location, a later card of the same location and field winning; what
    // "Guardar" sends.
    QMap<qint64, QJsonObject> elegidos() const;

Q_SIGNALS:
    // The conflicts are settled; the sheet closes right after.
    void listo();

private:
    friend class tst_VistaConflictosLocaciones;

    // One conflicting field: its location and its entry as the store keeps it.
    struct Fila
    {
        qint64 locacion = 0;
        QJsonObject conflicto;
        QString clave() const;
        QString llave() const;
    };

    QList<Fila> filas() const;
    void construirTarjetas();
    void mostrarError(const QString &mensaje);
    QCoro::Task<> guardar();

    QPointer<LocacionesSinConexion> m_almacen;
    QHash<qint64, QString> m_nombres;
    QSet<QString> m_mios;
    QString m_error;
    QVBoxLayout *m_tarjetas = nullptr;
    QLabel *m_etiquetaError = nullptr;
};
