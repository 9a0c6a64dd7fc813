// Key functions of the host interfaces: defined here, in the runtime, so that every module and
// host shares one set of type information for them.
#include "ddc/data_model.hpp"
#include "ddc/host/all.hpp"
#include "ddc/module.hpp"

namespace ddc {

// Each destructor is defined out of line here rather than in its header, which makes this file the
// place that emits the class's virtual table and type information, so a module and its host work
// from the one copy when they convert or catch these types across the module boundary.
ArrayElement::~ArrayElement() = default;
ArrayElementList::~ArrayElementList() = default;
ArrayItem::~ArrayItem() = default;
CollectionMember::~CollectionMember() = default;
CollectionMemberList::~CollectionMemberList() = default;
CollectionItem::~CollectionItem() = default;
DataItem::~DataItem() = default;
DataItemList::~DataItemList() = default;
Transaction::~Transaction() = default;
TransactionList::~TransactionList() = default;
ResponseCode::~ResponseCode() = default;
ResponseCodeList::~ResponseCodeList() = default;
CommandItem::~CommandItem() = default;
ItemRef::~ItemRef() = default;
Kernel::~Kernel() = default;
ComponentModel::~ComponentModel() = default;
ErrorReporter::~ErrorReporter() = default;
ItemTable::~ItemTable() = default;
ItemEntry::~ItemEntry() = default;
NameList::~NameList() = default;
MenuEntry::~MenuEntry() = default;
MenuEntryList::~MenuEntryList() = default;
MenuItem::~MenuItem() = default;
EditDisplayItem::~EditDisplayItem() = default;
MethodClassFlags::~MethodClassFlags() = default;
MethodItem::~MethodItem() = default;
CharBuffer::~CharBuffer() = default;
MethodContext::~MethodContext() = default;
MethodContext2::~MethodContext2() = default;
ItemRefList::~ItemRefList() = default;
RelationItem::~RelationItem() = default;
ClassFlags::~ClassFlags() = default;
EnumEntry::~EnumEntry() = default;
OutputStatus::~OutputStatus() = default;
OutputStatusList::~OutputStatusList() = default;
StatusClasses::~StatusClasses() = default;
BitEnumEntry::~BitEnumEntry() = default;
IndexValueList::~IndexValueList() = default;
VariableType::~VariableType() = default;
VariableItem::~VariableItem() = default;
IDDDataModel::~IDDDataModel() = default;
IKernelInformation::~IKernelInformation() = default;
// IClassFactory is the interface that Module::ClassFactory converts a module's class object to, so
// that conversion relies on this shared type information; a new host interface needs its
// destructor added to this list in the same way.
IClassFactory::~IClassFactory() = default;

}  // namespace ddc
