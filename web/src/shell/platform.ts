/** The platform class the style sheet keys on; Android wins over iOS. */
export function platformClass(userAgent: string): string {
  if (/android/i.test(userAgent)) return 'is-android';
  if (/iphone|ipad|ipod/i.test(userAgent)) return 'is-ios';
  return '';
}
