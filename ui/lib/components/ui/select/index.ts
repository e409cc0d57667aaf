import { Select as SelectPrimitive } from 'bits-ui';
import Content from './select-content.svelte';
import GroupHeading from './select-group-heading.svelte';
import Item from './select-item.svelte';
import Separator from './select-separator.svelte';
import Trigger from './select-trigger.svelte';
import Value from './select-value.svelte';

const Root = SelectPrimitive.Root;
const Group = SelectPrimitive.Group;
const Portal = SelectPrimitive.Portal;

export {
	Root,
	Group,
	GroupHeading,
	Portal,
	Content,
	Item,
	Separator,
	Trigger,
	Value,
	Root as Select,
	Group as SelectGroup,
	GroupHeading as SelectGroupHeading,
	Portal as SelectPortal,
	Content as SelectContent,
	Item as SelectItem,
	Separator as SelectSeparator,
	Trigger as SelectTrigger,
	Value as SelectValue
};
