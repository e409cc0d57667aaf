import { Command as CommandPrimitive } from 'bits-ui';
import Root from './command.svelte';
import Dialog from './command-dialog.svelte';
import Empty from './command-empty.svelte';
import Group from './command-group.svelte';
import Input from './command-input.svelte';
import Item from './command-item.svelte';
import List from './command-list.svelte';
import Loading from './command-loading.svelte';
import Separator from './command-separator.svelte';

const LinkItem = CommandPrimitive.LinkItem;

export {
	Root,
	Dialog,
	Empty,
	Group,
	Input,
	Item,
	LinkItem,
	List,
	Loading,
	Separator,
	Root as Command,
	Dialog as CommandDialog,
	Empty as CommandEmpty,
	Group as CommandGroup,
	Input as CommandInput,
	Item as CommandItem,
	LinkItem as CommandLinkItem,
	List as CommandList,
	Loading as CommandLoading,
	Separator as CommandSeparator
};
