// The published interface description (Kes.IKestrix.xml, built into the program): the file
// registration installs, the parts introspection answers with, and the argument types every
// call is checked against.
#pragma once

#include <QHash>
#include <QString>

namespace kes::server {

inline constexpr char kBusName[] = "Kes.Application";
// The versioned name. "Kes.Application.1" cannot be a bus name (no element may begin with a
// digit); D-Bus names carry their version at the end of the last element.
inline constexpr char kVersionedBusName[] = "Kes.Application1";
inline constexpr char kFactoryPath[] = "/Kes/Application";
inline constexpr char kFactoryInterface[] = "Kes.ClassFactory";
inline constexpr char kLookupInterface[] = "Kes.IKestrix";
inline constexpr char kRequestInterface[] = "Kes.Request";

// The whole XML document.
const char* interfaceDocument();

struct MethodTypes {
  QString in;   // D-Bus signature of the arguments
  QString out;  // and of the reply
};

class InterfaceDescription {
 public:
  // The description of this program, read once.
  static const InterfaceDescription& published();
  explicit InterfaceDescription(const QString& document);

  // The <interface> element of `interface`, for introspection; empty when unknown.
  QString interfaceXml(const QString& interface) const;
  // Null when the interface has no such method.
  const MethodTypes* method(const QString& interface, const QString& member) const;

 private:
  QHash<QString, QString> interfaceXml_;
  QHash<QString, QHash<QString, MethodTypes>> methods_;
};

}  // namespace kes::server
