/*
 * Reads the interface XML once into two tables: each interface's own <interface> element as text
 * for introspection, and each method's input and output signatures for checking calls.
 */
#include "server/interface_description.h"

#include <QXmlStreamReader>

namespace kes::server {

const InterfaceDescription& InterfaceDescription::published() {
  // A function-local static built on the first call; it never changes afterwards, so the pointers
  // method() returns stay valid for the program's life.
  static const InterfaceDescription description(QString::fromUtf8(interfaceDocument()));
  return description;
}

InterfaceDescription::InterfaceDescription(const QString& document) {
  QXmlStreamReader xml(document);
  QString interface, member;
  qint64 interfaceStart = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto name = xml.name();
      const auto attributes = xml.attributes();
      if (name == u"interface") {
        interface = attributes.value("name").toString();
        // After a start element the reader's offset is just past its '>', so searching back from
        // there finds where the tag begins.
        interfaceStart = document.lastIndexOf(u"<interface", xml.characterOffset() - 1);
      } else if (name == u"method") {
        member = attributes.value("name").toString();
        methods_[interface][member] = {};
      } else if (name == u"arg" && !member.isEmpty()) {
        // Reached only inside a method, since member is empty elsewhere, so the args of a signal
        // are skipped; an arg whose direction is not "out" counts as input.
        MethodTypes& types = methods_[interface][member];
        const QString type = attributes.value("type").toString();
        (attributes.value("direction") == u"out" ? types.out : types.in) += type;
      }
    } else if (xml.isEndElement()) {
      if (xml.name() == u"method") member.clear();
      if (xml.name() == u"interface") {
        // At the end element the offset is past "</interface>", so the slice is the whole element,
        // indented and ended by a newline to sit among the node lines.
        interfaceXml_[interface] =
            "  " + document.mid(interfaceStart, xml.characterOffset() - interfaceStart) + "\n";
        interface.clear();
      }
    }
  }
}

QString InterfaceDescription::interfaceXml(const QString& interface) const {
  return interfaceXml_.value(interface);
}

const MethodTypes* InterfaceDescription::method(const QString& interface,
                                                const QString& member) const {
  auto i = methods_.find(interface);
  if (i == methods_.end()) return nullptr;
  auto m = i->find(member);
  return m == i->end() ? nullptr : &*m;
}

}  // namespace kes::server
