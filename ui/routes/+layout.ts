// Client-rendered only: the shell serves index.html for every path.
export const ssr = false;
export const prerender = false;
export const trailingSlash = 'never';
