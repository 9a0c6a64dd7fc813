// Forward declarations of the host interfaces.
#pragma once

namespace ddc {
// Declared here so that headers can name these types in Ref<T> parameters and results before their
// definitions, as core.hpp's Kernel returns Ref<VariableItem>; each name must match the class
// defined in its own header inside namespace ddc.
class Kernel;
class ComponentModel;
class ItemRef;
class ItemTable;
class ItemEntry;
class NameList;
class ErrorReporter;
class MethodContext;
class MethodContext2;
class CharBuffer;
class KeyedCollection;
class VariableItem;
class VariableType;
class ClassFlags;
class EnumEntry;
class BitEnumEntry;
class StatusClasses;
class OutputStatusList;
class OutputStatus;
class IndexValueList;
class CommandItem;
class TransactionList;
class Transaction;
class DataItemList;
class DataItem;
class ResponseCodeList;
class ResponseCode;
class MethodItem;
class MethodClassFlags;
class MenuItem;
class MenuEntryList;
class MenuEntry;
class EditDisplayItem;
class RelationItem;
class ItemRefList;
class ArrayItem;
class ArrayElementList;
class ArrayElement;
class CollectionItem;
class CollectionMemberList;
class CollectionMember;
}  // namespace ddc
